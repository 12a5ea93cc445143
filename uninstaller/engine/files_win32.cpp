/*
 * Each call builds its own Win32FileMachine and a FileRemoval over it: true is passed for the
 * deletion at restart, false for the tree removal.
 */
#include "files_win32.h"

#include "file_machine_win32.h"
#include "file_removal.h"
#include "system_lead_bytes_win32.h"

namespace dellwyn {

void DeleteAtRestart(const std::string& path) {
  Win32FileMachine machine;
  FileRemoval(machine, true, SystemLeadBytes()).ScheduleDeletion(path);
}

void RemoveEmptyDirTree(const std::string& path) {
  Win32FileMachine machine;
  FileRemoval(machine, false, SystemLeadBytes()).RemoveDirTree(path, false);
}

}  // namespace dellwyn
