#pragma once

#include <map>
#include <set>
#include <string>

#include "log/core/log_machine.h"

namespace dellwyn {

// A machine fake for reading logs away from Windows: the files of the log exist (unless
// listed as missing), the Windows directory is C:\WINDOWS, nothing else is installed. Tests
// change its fields to put the reader in other situations.
class FakeLogMachine : public LogMachine {
 public:
  std::string windowsDirectory = "C:\\WINDOWS";
  std::string systemDirectory = "C:\\WINDOWS\\SYSTEM32";
  std::string currentDirectory = "C:\\WORK";
  std::set<std::string> missingFiles;  // exact paths that do not exist
  bool everyFileMissing = false;
  bool removableA = false;
  bool removableB = false;
  std::set<std::string> sharedDllCounters;  // exact paths with a counter
  std::optional<std::string> userStartMenu;
  std::optional<std::string> commonStartMenu;
  bool serviceManagerOpens = true;
  std::map<std::string, std::string> shortNames;  // long path -> short path (whole paths)
  std::set<unsigned char> leadBytes;
  // Spellings of a directory (in capitals) that name another one: a short name, another
  // drive mapping, a link. Every other directory is what its capitalised path says.
  std::map<std::string, std::string> sameDirectories;
  // Directories (in capitals) with the number of another on another volume: the same number,
  // another identity.
  std::map<std::string, std::string> numberTwins;
  // Files the reader can open, by path; other paths are read from the host's disk.
  std::map<std::string, std::string> logFiles;

  std::unique_ptr<ByteSource> OpenForReading(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::string WindowsDirectory() override { return windowsDirectory; }
  std::string SystemDirectory() override { return systemDirectory; }
  bool IsRemovableDrive(char letter) override { return letter == 'A' ? removableA : removableB; }
  bool HasSharedDllCounter(const std::string& path) override { return sharedDllCounters.count(path) > 0; }
  std::optional<std::string> UserStartMenu() override { return userStartMenu; }
  std::optional<std::string> CommonStartMenu() override { return commonStartMenu; }
  bool CanOpenServiceManager() override { return serviceManagerOpens; }
  // The OEM code page of an English system (437) into the Western ANSI one (1252).
  std::string OemToAnsi(const std::string& text) override;
  std::string NormalizePath(const std::string& path, bool longForm) override;
  bool IsLeadByte(unsigned char byte) override { return leadBytes.count(byte) > 0; }
  std::optional<std::string> DirectoryIdentity(const std::string& path) override;
  // The identity, or the twin's where one is given.
  std::optional<std::string> DirectoryNumber(const std::string& path) override;
};

}  // namespace dellwyn
