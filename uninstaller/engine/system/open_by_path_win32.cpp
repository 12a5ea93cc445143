/*
 * Turns each named kind of open into a single CreateFileA call by choosing its access, share mode,
 * disposition and flags. The result comes back wrapped in an OwnedHandle, so a failed open gives
 * an empty handle.
 */
#include "engine/system/open_by_path_win32.h"

namespace dellwyn {
namespace {

// Every open passes through here. The sharing enum's value is the share mode itself, and no
// security attributes or template file are given.
OwnedHandle Open(const std::string& path, DWORD access, OthersMay othersMay, DWORD disposition, DWORD flags) {
  return OwnedHandle(
      CreateFileA(path.c_str(), access, static_cast<DWORD>(othersMay), nullptr, disposition, flags, nullptr));
}

// Backup semantics open a folder as well as a file; the reparse point flag opens a link itself
// instead of what it leads to.
DWORD FileOrFolder(AtALink atALink) {
  return FILE_FLAG_BACKUP_SEMANTICS | (atALink == AtALink::kOpenTheLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
}

}  // namespace

OwnedHandle OpenFileToRead(const std::string& path, OthersMay othersMay, ReadingOrder order) {
  // The read-ahead hint is added only for a start-to-end read; any other order gets plain normal
  // attributes.
  return Open(path, GENERIC_READ, othersMay, OPEN_EXISTING,
              FILE_ATTRIBUTE_NORMAL | (order == ReadingOrder::kStartToEnd ? FILE_FLAG_SEQUENTIAL_SCAN : 0));
}

OwnedHandle OpenFileToChange(const std::string& path, OthersMay othersMay) {
  return Open(path, GENERIC_WRITE, othersMay, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

OwnedHandle OpenNewFileToWrite(const std::string& path, IfFileExists ifExists, OthersMay othersMay, DWORD attributes) {
  // CREATE_NEW fails when the name already exists, while CREATE_ALWAYS empties an existing file
  // and keeps writing into it.
  return Open(path, GENERIC_WRITE, othersMay, ifExists == IfFileExists::kFail ? CREATE_NEW : CREATE_ALWAYS,
              attributes);
}

OwnedHandle OpenFileToAppend(const std::string& path, OthersMay othersMay, Appending appending) {
  // Append-only access without GENERIC_WRITE is what sends each write to the end. OPEN_ALWAYS
  // creates the file when it is missing.
  return Open(path, FILE_APPEND_DATA, othersMay, OPEN_ALWAYS,
              FILE_ATTRIBUTE_NORMAL | (appending == Appending::kWrittenThrough ? FILE_FLAG_WRITE_THROUGH : 0));
}

OwnedHandle OpenToLookAt(const std::string& path, DWORD access, AtALink atALink) {
  return Open(path, access, OthersMay::kDoAnything, OPEN_EXISTING, FileOrFolder(atALink));
}

OwnedHandle OpenFolderToHold(const std::string& path) {
  // The share mode leaves out FILE_SHARE_DELETE, which is what makes another process's rename or
  // delete fail while this handle is open.
  return Open(path, GENERIC_READ, OthersMay::kReadAndWrite, OPEN_EXISTING, FileOrFolder(AtALink::kOpenTheLink));
}

}  // namespace dellwyn
