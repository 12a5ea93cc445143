// The installation whose files the repair benchmark checks: 1,000 files of 500 KB with
// varied contents in ten directories under a scratch folder (on C:), every file stamped with
// a fixed modification time, and the INSTALL.LOG that records each file with the stamp that
// matches it (date, time, size and CRC-32), so that the repair finds every file intact. The
// log's "Source:" line names an installation program that does not exist, and the launcher
// key beside it lacks one of its required files, so that "/W1" starts the repair. It is told
// and laid out as every installation of the tests and tools is (tools/installation).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "logged_installation.h"

namespace repair_bench {

extern const char kDefaultScratchFolder[];  // C:\DellwynRepairBench

constexpr int kDirectories = 10;
constexpr int kFilesPerDirectory = 100;
constexpr std::size_t kFileSize = 500 * 1024;

class RepairBenchInstallation {
 public:
  // `folder` (without a trailing backslash) holds the installation and a temporary folder.
  explicit RepairBenchInstallation(const std::string& folder);

  std::string TopDirectory() const;  // without a trailing backslash
  std::string LogPath() const;
  // The temporary folder the repair is given: a list of damaged files would be made there.
  std::string TempDirectory() const;
  // Every installed file in the order the log lists it.
  const std::vector<std::string>& Files() const { return files_; }
  std::uint64_t TotalBytes() const { return static_cast<std::uint64_t>(files_.size()) * kFileSize; }

  // Clears the scratch areas and lays the installation out with its log and launcher key.
  // False, with a reason, when something could not be written.
  bool LayOut(std::string& error);
  // Empty when every file still has its contents' size and its modification time, the log is
  // as written, and no other file appeared in the installation or the temporary folder; else
  // what differs.
  std::string Changes() const;
  // Removes the scratch folder and the launcher key.
  void Remove() const;

 private:
  std::string LauncherKey() const;
  std::string LogText() const;
  bool WriteLauncherKey(std::string& error) const;

  std::string folder_;
  std::vector<std::string> directories_;
  std::vector<std::string> files_;
  std::map<std::string, int> fileNumbers_;  // by path: what each file holds
  // The log's one section; its file lines carry their stamps once laid out.
  std::vector<dellwyn::installation::Section> sections_;
};

}  // namespace repair_bench
