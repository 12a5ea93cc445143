/*
 * Pure string rules on Windows paths for the removal code. They cover case-blind comparison,
 * directories that may never be removed, splitting a wildcard pattern from its directory,
 * temporary file names, a help file's companion files, and the text added to WININIT.INI. None of
 * them touches the file system.
 */
#include "directory_rules.h"

namespace dellwyn {
namespace {

// Only ASCII letters are folded; every other byte compares as it is.
char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Shorter than this, a directory is a drive's root ("C:\") or less.
constexpr std::size_t kShortestRemovableDirectory = 4;

}  // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool IsRefusedDirectory(const std::string& directory, const std::string& windowsDirectory,
                        const std::string& systemDirectory, const std::string& programFilesParent) {
  // A directory of fewer than four characters, such as "C:\", is refused outright. The program
  // files parent is compared only when it is known.
  return directory.size() < kShortestRemovableDirectory || EqualsIgnoringCase(directory, windowsDirectory) ||
         EqualsIgnoringCase(directory, systemDirectory) ||
         (!programFilesParent.empty() && EqualsIgnoringCase(directory, programFilesParent));
}

DirectoryPattern SplitDirectoryPattern(const std::string& path) {
  const bool wildcard = path.find_first_of("*?") != std::string::npos;
  const std::size_t lastBackslash = path.rfind('\\');
  // For example, "C:\APP\*.DLL" splits into "C:\APP" and "\*.DLL". "C:\APP", which has no
  // wildcard, becomes "C:\APP" and "\*.*".
  if (wildcard && lastBackslash != std::string::npos) {
    return {path.substr(0, lastBackslash), path.substr(lastBackslash)};
  }
  return {path, "\\*.*"};
}

bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

std::string WithoutTrailingBackslash(const std::string& path) {
  // The length must be more than three so that a root such as "C:\" keeps its backslash.
  if (path.size() > 3 && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string WithFileName(const std::string& path, const std::string& name) {
  const std::size_t lastBackslash = path.rfind('\\');
  return (lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash + 1)) + name;
}

std::string TempFileName(unsigned counter) {
  static const char kDigits[] = "0123456789abcdef";
  std::string name = "~QRU";
  // Four lowercase hex digits are taken from the counter's low 16 bits, so 419 gives
  // "~QRU01a3.TMP".
  for (int shift = 12; shift >= 0; shift -= 4) name += kDigits[(counter >> shift) & 0xF];
  return name + ".TMP";
}

std::vector<std::string> HelpFileCompanions(const std::string& path) {
  if (path.size() <= 4 || !EqualsIgnoringCase(path.substr(path.size() - 4), ".HLP")) return {};
  const std::string stem = path.substr(0, path.size() - 4);
  return {stem + ".GID", stem + ".FTS"};
}

std::string WininitAddition(const std::string& existing, bool fileExists, const std::string& path) {
  std::string addition;
  // A missing file gets the section header first. An existing file whose last line has no line end
  // gets a line break first, so the new entry starts a line of its own.
  if (!fileExists) {
    addition = "[rename]\r\n";
  } else if (!existing.empty() && existing.back() != '\n' && existing.back() != '\r') {
    addition = "\r\n";
  }
  return addition + "NUL=" + path + "\r\n";
}

}  // namespace dellwyn
