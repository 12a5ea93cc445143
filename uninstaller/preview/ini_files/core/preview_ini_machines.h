// The INI restore's and the SYSTEM.INI rewrite's machines for a preview: they read the real
// files and change nothing, predicting whether each write would succeed now.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "text/character_scan.h"
#include "preview/files/core/deletion_probe.h"
#include "engine/ini_files/core/ini_entries.h"
#include "preview/run/core/preview_failure.h"
#include "preview/files/core/preview_file_machine.h"
#include "engine/ini_files/core/system_ini.h"

namespace dellwyn {

// INI entries. Whether an INI file exists is asked of the preview's file machine first, so
// that an INI file preview-deleted there is gone here too.
class PreviewIniMachine : public IniMachine {
 public:
  PreviewIniMachine(IniMachine& looked, PreviewFileMachine& files, DeletionProbe& probe, PreviewFailure& failure,
                    const LeadBytes& leadBytes)
      : looked_(looked), files_(files), probe_(probe), failure_(failure), leadBytes_(leadBytes) {}

  bool FileExists(const std::string& path) override;
  // The system's profile write succeeds when the file (made when missing) can be written.
  bool WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                     const std::optional<std::string>& value) override;

 private:
  IniMachine& looked_;
  PreviewFileMachine& files_;
  DeletionProbe& probe_;
  PreviewFailure& failure_;
  LeadBytes leadBytes_;
};

// SYSTEM.INI and its temporary file, with the files written, replaced and removed kept in
// an overlay of their own.
class PreviewSystemIniMachine : public SystemIniMachine {
 public:
  PreviewSystemIniMachine(SystemIniMachine& looked, DeletionProbe& probe, PreviewFailure& failure)
      : looked_(looked), probe_(probe), failure_(failure) {}

  std::string WindowsDirectory() override { return looked_.WindowsDirectory(); }
  std::string SystemDirectory() override { return looked_.SystemDirectory(); }
  bool IsLeadByte(unsigned char byte) override { return looked_.IsLeadByte(byte); }
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  FileWrite WriteNewFile(const std::string& path, const std::string& text) override;
  bool ReplaceInOneStep(const std::string& source, const std::string& target) override;
  bool ScheduleReplace(const std::string& source, const std::string& target) override;
  void RemoveFile(const std::string& path) override;

 private:
  bool Exists(const std::string& path);

  SystemIniMachine& looked_;
  DeletionProbe& probe_;
  PreviewFailure& failure_;
  // By folded path, the text the preview wrote to the file, or none when it removed the file.
  std::map<std::string, std::optional<std::string>> files_;
};

}  // namespace dellwyn
