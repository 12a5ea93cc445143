/*
 * Pure string rules on Windows paths that never touch the file system. They split a path into its
 * root and each directory above it, split a search pattern from its directory, join names, and
 * build temporary names, help-file companions and WININIT.INI lines. RootLength and
 * PathAndItsAncestors accept either slash and tolerate doubled separators. PathsFromRoot and
 * SplitDirectoryPattern scan only for backslashes, as whole characters of the code page, and
 * PathsFromRoot rejects any shape it does not expect.
 */
#include "engine/files/core/directory_rules.h"

#include "text/log_text.h"

namespace dellwyn {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the part of a path that names its root ends: after "X:\", after "\\server\share\"
// (or "\\?\C:\"), or at the start of a path that has no root of its own.
std::size_t RootLength(const std::string& path) {
  // The drive letter is not checked here: any byte, then ":" and a separator, makes a three-byte
  // root.
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return 0;
  std::size_t at = 2;
  // Skips two components, the server and the share (or "?" and "C:"): "\\srv\sh\x" gives 9, just
  // past the third separator, and a path that ends inside them is all root.
  for (int component = 0; component < 2; ++component) {
    while (at < path.size() && !IsSeparator(path[at])) ++at;
    if (at == path.size()) return at;
    ++at;
  }
  return at;
}

}  // namespace

bool IsShareRoot(const std::string& path) {
  // Two leading backslashes, then at most one more: "\\srv\share" is a share root, but
  // "\\srv\share\" is not.
  if (path.compare(0, 2, "\\\\") != 0) return false;
  const std::size_t afterServer = path.find('\\', 2);
  return afterServer == std::string::npos || path.find('\\', afterServer + 1) == std::string::npos;
}

std::vector<std::string> PathAndItsAncestors(const std::string& path) {
  std::vector<std::string> steps;
  std::size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  const std::size_t root = RootLength(path);
  if (root > 0 && root <= path.size()) steps.push_back(path.substr(0, root));
  for (std::size_t at = root; at < end; ++at) {
    // A separator after another one ends no component of its own.
    if (IsSeparator(path[at]) && at > 0 && !IsSeparator(path[at - 1])) steps.push_back(path.substr(0, at));
  }
  if (end > root) steps.push_back(path.substr(0, end));
  return steps;
}

std::optional<std::vector<std::string>> PathsFromRoot(const std::string& fullPath, const LeadBytes& leadBytes) {
  std::size_t rootEnd;  // the length of the root, its backslash included
  if (fullPath.size() >= 3 && fullPath[1] == ':' && fullPath[2] == '\\' &&
      ((fullPath[0] >= 'A' && fullPath[0] <= 'Z') || (fullPath[0] >= 'a' && fullPath[0] <= 'z'))) {
    rootEnd = 3;
  } else if (fullPath.rfind("\\\\", 0) == 0) {
    const std::size_t serverEnd = FindCharacter(fullPath, '\\', leadBytes, 2);
    // An empty server name ("\\\x") or a server with nothing after it has no share to root at.
    if (serverEnd == std::string::npos || serverEnd == 2) return std::nullopt;
    const std::size_t shareEnd = FindCharacter(fullPath, '\\', leadBytes, serverEnd + 1);
    // The share must end in a backslash: "\\srv\sh" alone gives nothing.
    if (shareEnd == std::string::npos || shareEnd == serverEnd + 1) return std::nullopt;
    // "\\?\..." and "\\.\..." name devices and raw paths, not a server.
    const std::string server = fullPath.substr(2, serverEnd - 2);
    if (server == "?" || server == ".") return std::nullopt;
    rootEnd = shareEnd + 1;
  } else {
    return std::nullopt;
  }
  std::vector<std::string> paths = {fullPath.substr(0, rootEnd)};
  std::size_t start = rootEnd;
  while (start < fullPath.size()) {
    std::size_t end = FindCharacter(fullPath, '\\', leadBytes, start);
    if (end == std::string::npos) end = fullPath.size();
    // Two backslashes in a row mean an empty component. A single trailing backslash ends the loop
    // without an empty step: "C:\A\" gives "C:\" and "C:\A".
    if (end == start) return std::nullopt;
    // Each step ends before its backslash: "C:\A\B" gives "C:\", "C:\A" and "C:\A\B".
    paths.push_back(fullPath.substr(0, end));
    start = end + 1;
  }
  return paths;
}

DirectoryPattern SplitDirectoryPattern(const std::string& path, const LeadBytes& leadBytes) {
  const bool wildcard = path.find_first_of("*?") != std::string::npos;
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', leadBytes);
  if (wildcard && lastBackslash != std::string::npos) {
    // The pattern keeps its backslash, so joining the directory and the pattern gives back the
    // path.
    return {path.substr(0, lastBackslash), path.substr(lastBackslash)};
  }
  // Without a wildcard, or with one but no backslash, the whole path is taken as a directory to
  // list entirely.
  return {path, "\\*.*"};
}

bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

std::string WithoutTrailingBackslash(const std::string& path) {
  // A size over 3 keeps "C:\" whole, and only one trailing backslash is removed.
  if (path.size() > 3 && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string WithFileName(const std::string& path, const std::string& name) {
  const std::size_t lastBackslash = path.rfind('\\');
  // With no backslash at all, the name replaces the whole path.
  return (lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash + 1)) + name;
}

std::string PathInDirectory(const std::string& directory, const std::string& name) {
  const bool root = directory.size() == 3 && directory[1] == ':' && directory[2] == '\\';
  return (root ? directory : directory + "\\") + name;
}

std::string TempFileName(unsigned counter) {
  static const char kDigits[] = "0123456789abcdef";
  std::string name = "~QRU";
  // Four hex digits taken from the low 16 bits, highest first: counter 42 gives "002a", and
  // counters 65536 apart give the same name.
  for (int shift = 12; shift >= 0; shift -= 4) name += kDigits[(counter >> shift) & 0xF];
  return name + ".TMP";
}

std::vector<std::string> HelpFileCompanions(const std::string& path) {
  // The comparison ignores case, so "readme.hlp" also has companions.
  if (path.size() <= 4 || !SameBytesIgnoringCase(path.substr(path.size() - 4), ".HLP")) return {};
  const std::string stem = path.substr(0, path.size() - 4);
  return {stem + ".GID", stem + ".FTS"};
}

std::string WininitAddition(const std::string& existing, bool fileExists, const std::string& path) {
  std::string addition;
  // A new file needs the section header first. An existing file gets a line break only when its
  // last line is unended, so that "NUL=" starts a line of its own.
  if (!fileExists) {
    addition = "[rename]\r\n";
  } else if (!existing.empty() && existing.back() != '\n' && existing.back() != '\r') {
    addition = "\r\n";
  }
  return addition + "NUL=" + path + "\r\n";
}

}  // namespace dellwyn
