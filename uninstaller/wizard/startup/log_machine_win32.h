#pragma once

#include <windows.h>

#include "engine/files/folder_names_win32.h"
#include "log/core/log_machine.h"
#include "wizard/startup/shared_dll_list_win32.h"

namespace dellwyn {

// The log reader's questions answered by the running Windows system.
class Win32LogMachine : public LogMachine {
 public:
  Win32LogMachine() = default;
  Win32LogMachine(const Win32LogMachine&) = delete;
  Win32LogMachine& operator=(const Win32LogMachine&) = delete;

  std::unique_ptr<ByteSource> OpenForReading(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  bool IsRemovableDrive(char letter) override;
  bool HasSharedDllCounter(const std::string& path) override;
  std::optional<std::string> UserStartMenu() override;
  std::optional<std::string> CommonStartMenu() override;
  bool CanOpenServiceManager() override;
  std::string OemToAnsi(const std::string& text) override;
  std::string NormalizePath(const std::string& path, bool longForm) override;
  bool IsLeadByte(unsigned char byte) override;
  std::optional<std::string> DirectoryIdentity(const std::string& path) override;
  std::optional<std::string> DirectoryNumber(const std::string& path) override;

 private:
  // The shared-DLL list, opened at the first question and kept for the rest of the reading.
  SharedDllList sharedDlls_{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"};
  // The reading asks after every file it names; most are answered from a listing of their folder.
  FolderNames folderNames_;
};

}  // namespace dellwyn
