#include "engine/files/folder_names_win32.h"

#include <windows.h>

#include "text/character_scan.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/files/wide_names_win32.h"

namespace dellwyn {
namespace {

// A folder is listed once it has been asked about this often: a log that names a few files of
// a large folder (the system's own) looks those up one by one rather than listing thousands.
constexpr int kLookUpsBeforeListing = 8;

// Whether the system would look `name` up as it stands. It drops closing dots and blanks,
// matches wildcards and steps through "." and ".."; such a name goes by its path.
bool PlainName(const std::string& name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  return name.find_first_of("*?\"<>|/:") == std::string::npos;
}

}  // namespace

bool FolderNames::Exists(const std::string& path) {
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', SystemLeadBytes());
  const bool plain = lastBackslash != std::string::npos && lastBackslash > 0 && lastBackslash + 1 < path.size() &&
                     PlainName(path.substr(lastBackslash + 1));
  if (!plain) return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  const std::string folderPath = path.substr(0, lastBackslash);
  Folder& folder = folders_[folderPath];
  if (!folder.listed && (++folder.asked <= kLookUpsBeforeListing || !List(folderPath, folder))) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  return folder.names.count(FoldedName(WideName(path.substr(lastBackslash + 1)))) != 0;
}

bool FolderNames::List(const std::string& folderPath, Folder& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((WideName(folderPath) + L"\\*").c_str(), &found);
  // A folder that cannot be listed (missing, refused, a path the system reads otherwise) keeps
  // being asked path by path, which gives the system's own answer.
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    folder.names.insert(FoldedName(found.cFileName));
    if (found.cAlternateFileName[0] != L'\0') folder.names.insert(FoldedName(found.cAlternateFileName));
  } while (FindNextFileW(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  if (!complete) folder.names.clear();
  folder.listed = complete;
  return complete;
}

}  // namespace dellwyn
