// What a run leaves for the next start of Windows, and a file held in use meanwhile: for the
// tests of files in use and of runs that must not restart Windows.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/system/owned_handle_win32.h"

namespace dellwyn::testing {

// Keeps a file open, without sharing it for writing or deleting, for as long as it lives.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  bool held() const { return static_cast<bool>(file_); }

 private:
  OwnedHandle file_;
};

// The delayed moves the system will carry out at its next start: (from, to) pairs, with "\\??\\"
// taken off and each path in long form; an empty "to" is a deletion.
std::vector<std::pair<std::string, std::string>> PendingMoves();

bool HasMove(const std::vector<std::pair<std::string, std::string>>& moves, const std::string& from,
             const std::string& to);

// A file of the Windows directory (where the restart program is put).
std::string WindowsDirectoryFile(const std::string& name);

}  // namespace dellwyn::testing
