#include "path_helpers_win32.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace dellwyn {
namespace {

// The offset of the character after the one at `offset`. In a double-byte code page a
// trail byte can equal '\\' or '~', so paths are never scanned byte by byte.
std::size_t NextCharacter(const std::string& text, std::size_t offset) {
  const char* at = text.c_str() + offset;
  const std::size_t next = offset + static_cast<std::size_t>(CharNextA(at) - at);
  // CharNextA stands still on a zero byte; step over one held inside the string.
  return next > offset ? next : offset + 1;
}

// The offset of the first character `wanted` at or after `from` (a character boundary),
// or npos.
std::size_t FindCharacter(const std::string& text, char wanted, std::size_t from = 0) {
  for (std::size_t at = from; at < text.size(); at = NextCharacter(text, at)) {
    if (text[at] == wanted) return at;
  }
  return std::string::npos;
}

bool Contains(const std::string& text, char wanted) {
  return FindCharacter(text, wanted) != std::string::npos;
}

bool EndsWithBackslash(const std::string& text) {
  std::size_t lastCharacter = std::string::npos;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) lastCharacter = at;
  return lastCharacter != std::string::npos && text[lastCharacter] == '\\';
}

std::string CurrentDirectory() {
  std::string directory(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        GetCurrentDirectoryA(static_cast<DWORD>(directory.size()), directory.data());
    if (length == 0) return {};
    if (length < directory.size()) {
      directory.resize(length);
      return directory;
    }
    directory.resize(length);  // the size asked for, terminating zero included
  }
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithDriveLetter(const std::string& path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// The length of the part that is never looked up: "X:\" of a drive path, "\\server\share\"
// of a network path (all of it when the share has no backslash after it), "X:" of a path
// relative to a drive's current directory, "\" of a path from the current drive's root.
// Any other path is relative and is looked up from its first component.
std::size_t RootLength(const std::string& path) {
  if (StartsWithDriveLetter(path)) return path.size() > 2 && path[2] == '\\' ? 3 : 2;
  if (path.compare(0, 2, "\\\\") == 0) {
    const std::size_t afterServer = FindCharacter(path, '\\', 2);
    if (afterServer == std::string::npos) return path.size();
    const std::size_t afterShare = FindCharacter(path, '\\', afterServer + 1);
    return afterShare == std::string::npos ? path.size() : afterShare + 1;
  }
  return path.compare(0, 1, "\\") == 0 ? 1 : 0;
}

// The name the file system gives the last component of `path`, or nothing when it finds
// no entry.
std::optional<std::string> NameOnDisk(const std::string& path, bool longForm) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA(path.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  if (!longForm && entry.cAlternateFileName[0] != '\0') {
    return std::string(entry.cAlternateFileName);
  }
  return std::string(entry.cFileName);
}

}  // namespace

void NormalizePath(std::string& path, bool longForm) {
  if (longForm && !Contains(path, '~')) return;

  if (!Contains(path, '\\')) {
    std::string directory = CurrentDirectory();
    if (!EndsWithBackslash(directory)) directory += '\\';
    path.insert(0, directory);
  }
  if (StartsWithDriveLetter(path) && path[0] >= 'a') {
    path[0] = static_cast<char>(path[0] - 'a' + 'A');
  }

  // Each component is looked up below the part already converted: a directory is found by
  // its short name as well as by its long one.
  const std::size_t rootLength = RootLength(path);
  std::string converted = path.substr(0, rootLength);
  std::size_t componentStart = rootLength;
  while (componentStart < path.size()) {
    const std::size_t componentEnd = FindCharacter(path, '\\', componentStart);
    const std::string component = path.substr(componentStart, componentEnd - componentStart);
    const std::optional<std::string> name =
        component.empty() ? std::nullopt : NameOnDisk(converted + component, longForm);
    converted += name ? *name : component;
    if (componentEnd == std::string::npos) break;
    converted += '\\';
    componentStart = componentEnd + 1;
  }
  path = std::move(converted);
}

std::string NormalizedPath(std::string path, bool longForm) {
  NormalizePath(path, longForm);
  return path;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void CreateDirectoryChain(const std::string& filePath) {
  for (std::size_t at = FindCharacter(filePath, '\\'); at != std::string::npos;
       at = FindCharacter(filePath, '\\', at + 1)) {
    CreateDirectoryA(filePath.substr(0, at).c_str(), nullptr);
  }
}

}  // namespace dellwyn
