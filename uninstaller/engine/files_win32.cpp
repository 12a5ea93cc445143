#include "files_win32.h"

#include "file_machine_win32.h"
#include "file_removal.h"

namespace dellwyn {

void DeleteAtRestart(const std::string& path) {
  Win32FileMachine machine;
  FileRemoval(machine, true).ScheduleDeletion(path);
}

void RemoveEmptyDirTree(const std::string& path) {
  Win32FileMachine machine;
  FileRemoval(machine, false).RemoveDirTree(path, false);
}

}  // namespace dellwyn
