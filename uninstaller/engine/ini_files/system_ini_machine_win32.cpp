/*
 * Carries out the SYSTEM.INI rewrite's file work on the running system. Directories given at
 * construction take the place of the system's own. Files are read whole and written new. A
 * finished copy then replaces its target in one step by path, or is scheduled to replace it at the
 * next reboot.
 */
#include "engine/ini_files/system_ini_machine_win32.h"

#include <windows.h>

#include "engine/files/checked_write_win32.h"
#include "engine/files/files_win32.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/ini_files/replace_by_path_win32.h"
#include "engine/system/system_directories_win32.h"

namespace dellwyn {

std::string Win32SystemIniMachine::WindowsDirectory() {
  return windowsDirectory_ ? *windowsDirectory_ : dellwyn::WindowsDirectory();
}

std::string Win32SystemIniMachine::SystemDirectory() {
  return systemDirectory_ ? *systemDirectory_ : dellwyn::SystemDirectory();
}

bool Win32SystemIniMachine::IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

std::optional<std::string> Win32SystemIniMachine::ReadWholeFile(const std::string& path) {
  const OwnedHandle file = OpenFileToRead(path, OthersMay::kReadAndWrite);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[16384];
  DWORD read = 0;
  // A successful ReadFile with zero bytes read marks the end of the file; a failed read returns
  // nothing, not part of the text.
  while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
    if (read == 0) return text;
    text.append(buffer, read);
  }
  return std::nullopt;
}

FileWrite Win32SystemIniMachine::WriteNewFile(const std::string& path, const std::string& text) {
  OwnedHandle file = OpenNewFileToWrite(path, IfFileExists::kOverwrite, OthersMay::kNothing);
  if (!file) return FileWrite::kNotCreated;
  // The copy takes SYSTEM.INI's place only when all of it is on the disk.
  const bool whole = WriteWholeText(file.get(), text);
  // Closing the handle can change the last error, so the write's error is saved before the close.
  const DWORD error = GetLastError();
  file.Close();
  SetLastError(error);  // the reason the action log gives
  return whole ? FileWrite::kWhole : FileWrite::kCut;
}

bool Win32SystemIniMachine::ReplaceInOneStep(const std::string& source, const std::string& target) {
  return ReplaceByPath(source, target);
}

bool Win32SystemIniMachine::ScheduleReplace(const std::string& source, const std::string& target) {
  // This only registers the move; the copy takes the target's place at the next restart.
  return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

void Win32SystemIniMachine::RemoveFile(const std::string& path) {
  // A file that cannot be deleted but still exists is left to restart; one already gone needs
  // nothing.
  if (!DeleteFileA(path.c_str()) && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    DeleteAtRestart(path);
  }
}

}  // namespace dellwyn
