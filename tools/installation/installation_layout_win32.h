// Lays an installation told as records (logged_installation.h) out on this machine the way
// the installation program would have left it: directories, files with contents of their own
// (and their backups, and their stamps when asked), key trees, registry values and INI
// entries with the data they held before, shortcuts. What differs between the installations
// that use it (what a file holds, whether files carry a fixed time, where directories and
// keys may be made, what the caller notes) are its options and its observer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "logged_installation.h"

namespace dellwyn::installation {

// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG for
// the log's root numbers 0 to 4.
HKEY RootKeyOf(std::uint32_t root);

// Hears what the layout makes, as it makes it. Every hook but Failed may be left alone.
class LayoutObserver {
 public:
  virtual ~LayoutObserver() = default;
  // Before each record, in log order: also the records the layout makes nothing for
  // (services, programs to run, icons, plain lines), which are the caller's to make.
  virtual void LayingOut(const Record&, std::size_t /*sectionNumber*/) {}
  virtual void MadeDirectory(const std::string& /*path*/) {}
  virtual void MadeKey(std::uint32_t /*root*/, const std::string& /*key*/) {}
  virtual void WroteFile(const std::string& /*path*/) {}
  virtual void SetValue(std::uint32_t /*root*/, const std::string& /*key*/, const std::string& /*name*/,
                        const State& /*state*/) {}
  virtual void WroteIniEntry(const std::string& /*file*/, const std::string& /*section*/, const std::string& /*key*/,
                             const std::string& /*value*/) {}
  // Something could not be made; the layout goes on with the rest.
  virtual void Failed(const std::string& what) = 0;
};

struct LayoutOptions {
  // Directories are made (each level, and each reported) only below this folder, which
  // exists; keys below `keyFolder` are reported level by level, others as a whole.
  std::string folder;
  std::string keyFolder;
  // What a logged file holds, by its record and the section's number (from 1). By default
  // its path and the section that installed it.
  std::function<std::string(const FileRecord&, std::size_t)> contents;
  // When set, every file the records write gets this local modification time, and its record
  // the stamp the installation program would have logged: date, time, 1, size, CRC-32.
  std::optional<SYSTEMTIME> installedAt;
};

class InstallationLayout {
 public:
  InstallationLayout(LayoutOptions options, LayoutObserver& observer);

  // Every record of the sections, in order (filling the files' stamps when asked).
  void LayOut(std::vector<Section>& sections);
  void LayOut(Record& record, std::size_t sectionNumber);

  // The pieces, for what an installation holds beside its records.
  void MakeDirectories(const std::string& path);
  void MakeKeys(std::uint32_t root, const std::string& key);
  // Writes the whole file, making its directories.
  bool WriteFile(const std::string& path, const std::string& contents);
  bool CopyProgram(const std::string& from, const std::string& to);
  void SetValue(std::uint32_t root, const std::string& key, const std::string& name, const State& state);
  void WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value);

 private:
  void LayOutFile(FileRecord& record, std::size_t sectionNumber);
  bool Stamp(FileRecord& record, const std::string& contents);

  LayoutOptions options_;
  LayoutObserver& observer_;
  std::set<std::string> madeDirectories_;  // folded: each is made and reported once
};

// For the tools: lays the sections out with `options` and writes their log (stamps filled in)
// at `logPath`. The first failure, or empty when everything was made.
std::string LayOutWithLog(std::vector<Section>& sections, const LayoutOptions& options, const std::string& logPath);

// What the file holds; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

// For the scratch areas of the tools: whether a file or directory is there, everything inside
// a directory deleted (read-only files too; the directory stays), a key deleted with
// everything below it.
bool PathExists(const std::string& path);
void RemoveContents(const std::string& directory);
void DeleteKeyTree(HKEY root, const std::string& key);

}  // namespace dellwyn::installation
