#include "engine/system/path_helpers_win32.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "text/character_scan.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_text_win32.h"

namespace dellwyn {
namespace {

// In a double-byte code page a trail byte can equal '\\' or '~', so paths are searched a
// whole character at a time.
std::size_t FindInPath(const std::string& text, char wanted, std::size_t from = 0) {
  return FindCharacter(text, wanted, SystemLeadBytes(), from);
}

bool Contains(const std::string& text, char wanted) {
  return FindInPath(text, wanted) != std::string::npos;
}

bool EndsWithBackslash(const std::string& text) {
  const std::size_t lastCharacter = LastCharacter(text, SystemLeadBytes());
  return lastCharacter != std::string::npos && text[lastCharacter] == '\\';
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
    const std::size_t afterServer = FindInPath(path, '\\', 2);
    if (afterServer == std::string::npos) return path.size();
    const std::size_t afterShare = FindInPath(path, '\\', afterServer + 1);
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

std::string CurrentDirectory() {
  return SystemText(MAX_PATH, [](char* buffer, std::size_t size) {
    return LengthOrSizeNeeded(GetCurrentDirectoryA(static_cast<DWORD>(size), buffer), size);
  });
}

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
    const std::size_t componentEnd = FindInPath(path, '\\', componentStart);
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

std::string FullPath(const std::string& path) {
  const DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::string full(length, '\0');
  const DWORD written = GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return full;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void CreateDirectoryChain(const std::string& filePath) {
  for (std::size_t at = FindInPath(filePath, '\\'); at != std::string::npos;
       at = FindInPath(filePath, '\\', at + 1)) {
    CreateDirectoryA(filePath.substr(0, at).c_str(), nullptr);
  }
}

}  // namespace dellwyn
