/*
 * Lets tests see what a run left for the next start of Windows. PendingMoves reads the Session
 * Manager's delayed-move value and turns it into (from, to) pairs. HasMove looks for one pair in
 * them, comparing each side with SameText. WindowsDirectoryFile builds a path in the Windows
 * directory.
 */
#include "restart_traces_win32.h"

#include "items_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";

}  // namespace

// The delayed moves the system will carry out at its next start: (from, to) pairs, with "\??\"
// taken off and each path in long form; an empty "to" is a deletion.
std::vector<std::pair<std::string, std::string>> PendingMoves() {
  const std::optional<State> value =
      ReadState(TheValue(kMachineRoot, kSessionManagerKey, "PendingFileRenameOperations"));
  std::vector<std::string> texts;
  if (value) {
    // Splits the bytes at each NUL. Consecutive NULs give empty strings, which are kept, since an
    // empty target marks a deletion. A last piece with no NUL after it is taken as it stands.
    for (std::size_t at = 0; at < value->bytes.size();) {
      const std::size_t end = value->bytes.find('\0', at);
      texts.push_back(value->bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  const auto longForm = [](std::string path) {
    if (path.rfind("\\??\\", 0) == 0) path.erase(0, 4);
    if (!path.empty() && path[0] == '!') path.erase(0, 1);  // "replace existing"
    char buffer[MAX_PATH * 2] = "";
    // GetLongPathNameA fails for a path that no longer exists or does not fit the buffer; the path
    // is then returned with only its prefixes taken off.
    const DWORD length = GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : path;
  };
  std::vector<std::pair<std::string, std::string>> moves;
  // Strings are taken two at a time, source then target; an odd last string has no partner and is
  // dropped.
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
    moves.emplace_back(longForm(texts[i]), texts[i + 1].empty() ? std::string() : longForm(texts[i + 1]));
  }
  return moves;
}

bool HasMove(const std::vector<std::pair<std::string, std::string>>& moves, const std::string& from,
             const std::string& to) {
  for (const auto& [f, t] : moves) {
    if (SameText(f, from) && SameText(t, to)) return true;
  }
  return false;
}

std::string WindowsDirectoryFile(const std::string& name) {
  char directory[MAX_PATH] = "";
  GetWindowsDirectoryA(directory, MAX_PATH);
  return std::string(directory) + "\\" + name;
}

}  // namespace dellwyn::testing
