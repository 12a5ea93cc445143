/*
 * Puts a written copy in a file's place by path: MoveFileExA replaces it and writes through, and
 * only when that call reports it is not implemented does a rename dance take over.
 */
#include "engine/ini_files/replace_by_path_win32.h"

#include <windows.h>

namespace dellwyn {
namespace {

bool ReplaceByRenaming(const std::string& source, const std::string& target) {
  // Any leftover aside file is deleted first so that the target can be moved onto its name.
  const std::string aside = source + "~";
  DeleteFileA(aside.c_str());
  if (!MoveFileA(target.c_str(), aside.c_str())) return false;
  if (!MoveFileA(source.c_str(), target.c_str())) {
    const DWORD error = GetLastError();
    // The old file goes back under its name, and the failed move's error is kept for the caller.
    MoveFileA(aside.c_str(), target.c_str());
    SetLastError(error);
    return false;
  }
  DeleteFileA(aside.c_str());
  return true;
}

}  // namespace

bool ReplaceByPath(const std::string& source, const std::string& target) {
  if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED && ReplaceByRenaming(source, target);
}

}  // namespace dellwyn
