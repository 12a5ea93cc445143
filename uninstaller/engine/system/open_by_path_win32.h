// Opening a file or a folder by its path: the uninstaller's one caller of CreateFileA. Each
// kind of open has a function of its own, whose name and arguments say what the handle may do,
// what others may do meanwhile and whether a link at the end of the path is followed; the
// flags of each kind are written down once, below.
//
// A path is followed as the system reads it: a link on the way is followed wherever it leads.
// Where a user may change what lies between a check and the act, the engine walks to the file
// through handles instead (handle_walk_win32.h), and refuses a link on the way.
//
// A failed open gives an empty handle and leaves the system's error for GetLastError.
#pragma once

#include <windows.h>

#include <string>

#include "engine/system/owned_handle_win32.h"

namespace dellwyn {

// What others may do with the file while the handle is open; what they are not allowed, they
// cannot do, and an open of the file that is already refused such sharing fails.
enum class OthersMay : DWORD {
  kNothing = 0,
  kRead = FILE_SHARE_READ,
  kReadAndWrite = FILE_SHARE_READ | FILE_SHARE_WRITE,
  kDoAnything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
};

// Whether the file is read at places of the reader's choosing or once from its start to its
// end (which lets the system read ahead).
enum class ReadingOrder { kAnyOrder, kStartToEnd };

// What becomes of a file that already has the name a new file is to have.
enum class IfFileExists { kFail, kOverwrite };

// Whether what is appended is on the disk when the write returns, or when the system gets to it.
enum class Appending { kCached, kWrittenThrough };

// What an open does when the path ends at a link: follow it and open what it leads to, or open
// the link itself.
enum class AtALink { kFollow, kOpenTheLink };

// An existing file, to read its contents.
OwnedHandle OpenFileToRead(const std::string& path, OthersMay othersMay, ReadingOrder order = ReadingOrder::kAnyOrder);

// An existing file, to write into it where it stands (to cut it short, say); it is not made
// when it is missing.
OwnedHandle OpenFileToChange(const std::string& path, OthersMay othersMay);

// A new file, to write it, with `attributes` (FILE_ATTRIBUTE_NORMAL for none); a file of the
// name is overwritten (emptied and then written) or makes the open fail.
OwnedHandle OpenNewFileToWrite(const std::string& path, IfFileExists ifExists, OthersMay othersMay,
                               DWORD attributes = FILE_ATTRIBUTE_NORMAL);

// A file to add to at its end, made empty when it is missing. Every write through the handle
// lands at the file's end, wherever others have written meanwhile.
OwnedHandle OpenFileToAppend(const std::string& path, OthersMay othersMay, Appending appending);

// An existing file or folder, to look at it: for `access` only (its attributes or identity,
// its security, its listing; or a right asked for only to learn whether it would be granted),
// while others may do anything with it, so that it stands in nobody's way.
OwnedHandle OpenToLookAt(const std::string& path, DWORD access, AtALink atALink);

// An existing folder, held so that nobody can rename or remove it (no delete sharing) while
// the handle is open. A link in the folder's place is opened itself, never followed: the
// caller finds out from the handle what it holds.
OwnedHandle OpenFolderToHold(const std::string& path);

}  // namespace dellwyn
