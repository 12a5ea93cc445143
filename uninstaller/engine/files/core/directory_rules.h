// Rules about paths and directories that need no file system: how a path splits into the
// directories above it, and the lines that ask Windows 9x to delete a file at its next start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/character_scan.h"

namespace dellwyn {

// The longest path the system's file functions take (without the terminating zero). A longer
// path is refused rather than cut: a cut path could name another file.
constexpr std::size_t kLongestPath = 259;


// True when the path is "\\server\share" or less: the root of a network drive.
bool IsShareRoot(const std::string& path);

// The path and every directory above it, the root first: "C:\APP\DATA" gives "C:\",
// "C:\APP" and "C:\APP\DATA". Backslashes and slashes both separate components, as they do
// for the system; a drive's root keeps its backslash ("C:" alone would name the drive's
// current directory), and the root of a network path ("\\server\share\") or of a device
// path ("\\?\C:\") is one step. Nothing is resolved: "C:\APP\.." stays as written, and
// the system that is asked about each step resolves it as it would for any other call.
std::vector<std::string> PathAndItsAncestors(const std::string& path);

// The drive or share root of a full path ("C:\" or "\\server\share\"), each folder below it, and
// the path itself, for what walks a path one component at a time. None for a path that does not
// start at such a root or has an empty component ("\\?\...", "C:\A\\B"); unlike
// PathAndItsAncestors, only backslashes separate, found by whole characters of `leadBytes`' code
// page.
std::optional<std::vector<std::string>> PathsFromRoot(const std::string& fullPath, const LeadBytes& leadBytes);

// A directory path with its pattern: "C:\APP\HELP\*.HLP" is the directory "C:\APP\HELP"
// and the pattern "\*.HLP"; a path without wildcards is the directory itself with "\*.*".
struct DirectoryPattern {
  std::string directory;
  std::string pattern;
};
// The split is at the last whole backslash character of `leadBytes`' code page.
DirectoryPattern SplitDirectoryPattern(const std::string& path, const LeadBytes& leadBytes = LeadBytes());

// True when the path holds "*" or "?".
bool HasWildcard(const std::string& path);

// The path without a trailing backslash (a drive root "C:\" keeps it).
std::string WithoutTrailingBackslash(const std::string& path);

// The path with its file name (after the last backslash) replaced by `name`.
std::string WithFileName(const std::string& path, const std::string& name);

// The path of the file `name` in `directory`: the two joined by a backslash, except after a
// drive root ("C:\\"), the only directory that ends in one. (The last byte of another
// directory may be the second byte of a double-byte character, so it is not looked at.)
std::string PathInDirectory(const std::string& directory, const std::string& name);

// The temporary name a counter value gives: "~QRU002a.TMP".
std::string TempFileName(unsigned counter);

// The companions of a help file that the help viewer makes beside it: for a path longer than
// four characters ending in ".HLP" (any case), the same path with ".GID" and with ".FTS".
std::vector<std::string> HelpFileCompanions(const std::string& path);

// What to append to WININIT.INI (whose current text is `existing`, empty when the file does
// not exist) so that Windows 9x deletes `path` at its next start: the "[rename]" section for a
// new file, a line break when the last line has none, and "NUL=" with the path.
std::string WininitAddition(const std::string& existing, bool fileExists, const std::string& path);

}  // namespace dellwyn
