/*
 * Implements the log-reading fake machine's methods that need more than one field: serving a log
 * from memory or from disk, file existence, the OEM-to-ANSI byte conversion, and path and
 * directory identity. Each method only reads the public fields, so a test sets them before the
 * reader calls in. Directory identity and directory number both look paths up by their folded
 * copy, and DirectoryNumber falls back on DirectoryIdentity.
 */
#include "fake_log_machine.h"

#include "log/core/file_byte_source.h"
#include "text/log_text.h"

namespace dellwyn {
namespace {

// Code page 437 bytes 0x80..0xFF in code page 1252; '?' where 1252 has no such character.
const unsigned char kOem437ToAnsi1252[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, '?',  0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, '?',  0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',
    '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',
    '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',
    '?',  0xDF, '?',  '?',  '?',  '?',  0xB5, '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',
    '?',  0xB1, '?',  '?',  '?',  '?',  0xF7, '?',  0xB0, '?',  0xB7, '?',  '?',  0xB2, '?',  0xA0,
};

}  // namespace

std::unique_ptr<ByteSource> FakeLogMachine::OpenForReading(const std::string& path) {
  // A path listed in logFiles is served from memory; any other path falls through to the host's
  // disk, so a test can mix stored logs with real files.
  const auto file = logFiles.find(path);
  if (file != logFiles.end()) return MemoryBytes(file->second);
  return OpenFileBytes(path);
}

bool FakeLogMachine::FileExists(const std::string& path) {
  // As on Windows, no file is named by a pattern.
  if (path.find('*') != std::string::npos || path.find('?') != std::string::npos) return false;
  // With everyFileMissing set, nothing exists. Otherwise only the exact, case-sensitive spellings
  // in missingFiles are absent, so C:\WORK\A.LOG listed there does not hide c:\work\a.log.
  return !everyFileMissing && missingFiles.count(path) == 0;
}

std::string FakeLogMachine::OemToAnsi(const std::string& text) {
  std::string converted = text;
  for (char& c : converted) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x80 are left as they are; a byte b from 0x80 up reads entry b - 0x80, so 0x80
    // reads entry 0 and 0xFF reads entry 127.
    if (byte >= 0x80) c = static_cast<char>(kOem437ToAnsi1252[byte - 0x80]);
  }
  return converted;
}

std::optional<std::string> FakeLogMachine::DirectoryIdentity(const std::string& path) {
  const std::string folded = FoldedCopy(path);
  const auto other = sameDirectories.find(folded);
  // The identity is the folded path unless sameDirectories maps that spelling to another.
  // Spellings mapped to the same directory therefore compare equal, and nullopt is never returned.
  return other != sameDirectories.end() ? other->second : folded;
}

std::optional<std::string> FakeLogMachine::DirectoryNumber(const std::string& path) {
  const auto twin = numberTwins.find(FoldedCopy(path));
  // With no twin, the number is the identity, so directories that are the same also share a
  // number.
  return twin != numberTwins.end() ? twin->second : DirectoryIdentity(path);
}

std::string FakeLogMachine::NormalizePath(const std::string& path, bool longForm) {
  // In long form, a path without '~' comes back untouched and is not even made absolute; only a
  // path that may hold a short name is worked on.
  if (longForm && path.find('~') == std::string::npos) return path;
  std::string result = path;
  // A path with no backslash is taken as a bare name in currentDirectory: A.LOG becomes
  // C:\WORK\A.LOG by default.
  if (result.find('\\') == std::string::npos) result = currentDirectory + "\\" + result;
  // A lower-case drive letter is raised so that c:\x can match C:\x in shortNames.
  if (result.size() >= 2 && result[1] == ':' && result[0] >= 'a' && result[0] <= 'z') {
    result[0] = static_cast<char>(result[0] - 'a' + 'A');
  }
  // Only a whole-path exact match counts, and the first one in map order (by long path) wins. With
  // no match, the absolute path is returned.
  for (const auto& [longPath, shortPath] : shortNames) {
    if (longForm && result == shortPath) return longPath;
    if (!longForm && result == longPath) return shortPath;
  }
  return result;
}

}  // namespace dellwyn
