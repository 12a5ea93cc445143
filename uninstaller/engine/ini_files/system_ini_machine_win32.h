// The SYSTEM.INI rewrite's machine: the real files. The Windows and system directories are
// the system's own unless others are given, so that tests can rewrite a SYSTEM.INI of their
// own in a scratch directory.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/ini_files/core/system_ini.h"

namespace dellwyn {

class Win32SystemIniMachine : public SystemIniMachine {
 public:
  Win32SystemIniMachine() = default;
  Win32SystemIniMachine(std::string windowsDirectory, std::string systemDirectory)
      : windowsDirectory_(std::move(windowsDirectory)), systemDirectory_(std::move(systemDirectory)) {}

  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  bool IsLeadByte(unsigned char byte) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  FileWrite WriteNewFile(const std::string& path, const std::string& text) override;
  bool ReplaceInOneStep(const std::string& source, const std::string& target) override;
  bool ScheduleReplace(const std::string& source, const std::string& target) override;
  void RemoveFile(const std::string& path) override;

 private:
  std::optional<std::string> windowsDirectory_;
  std::optional<std::string> systemDirectory_;
};

}  // namespace dellwyn
