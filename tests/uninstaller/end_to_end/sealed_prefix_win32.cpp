/*
 * Checks that the Wine prefix the tests run in is sealed off. SealBreaches returns one line for
 * each breach it finds: the SEALED_PREFIX variable is unset, a drive letter other than C exists,
 * Z: has a device target, or an entry under C: is a reparse point. An empty result means no breach
 * was found.
 */
#include "sealed_prefix_win32.h"

#include <windows.h>

#include <cstdlib>

namespace dellwyn::testing {
namespace {

// Goes down through directories one level at a time; a link is reported but not entered, so the
// walk never follows one out of C:.
void FindLinks(const std::string& directory, std::vector<std::string>& breaches) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      breaches.push_back(path + " is a link");
    } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      FindLinks(path, breaches);
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

}  // namespace

std::vector<std::string> SealBreaches() {
  std::vector<std::string> breaches;
  if (!std::getenv("SEALED_PREFIX")) breaches.push_back("not run through tests/support/with-sealed-prefix");
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    // Bit n of the GetLogicalDrives mask stands for drive 'A'+n, so bit 2, drive C, is the only
    // one allowed.
    if (letter != 'C' - 'A' && (drives & (1u << letter))) {
      breaches.push_back(std::string("drive ") + static_cast<char>('A' + letter) + ": exists");
    }
  }
  char target[MAX_PATH];
  if (QueryDosDeviceA("Z:", target, sizeof target)) breaches.push_back(std::string("Z: leads to ") + target);
  FindLinks("C:", breaches);
  return breaches;
}

}  // namespace dellwyn::testing
