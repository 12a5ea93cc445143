// The path operations every part of the uninstaller shares: bringing a path into its short
// form (8.3 names, no spaces) or its long form, asking whether it exists, and creating the
// directories on the way to a file. Paths are bytes in the ANSI code page; every search in
// them steps through whole (possibly double-byte) characters.
#pragma once

#include <string>

namespace dellwyn {

// Values for the long-form request of NormalizePath.
constexpr bool kShortForm = false;
constexpr bool kLongForm = true;

// Rewrites `path` in place. A path without any backslash is first taken as relative to the
// current directory, and a leading drive letter is upper-cased. The root (the drive's "X:\"
// or a network path's "\\server\share\") stays as written; every following component is
// replaced by the name the file system reports for it: its 8.3 alternate name in short form
// (its full name when it has none), its full name in long form. Components that cannot be
// found stay as written. A long-form request on a path without "~" leaves it untouched, as
// only paths that hold short names can be lengthened. Never fails.
void NormalizePath(std::string& path, bool longForm);

// NormalizePath on a copy.
std::string NormalizedPath(std::string path, bool longForm);

// The path completed from the current directory; the path as given when the system cannot.
std::string FullPath(const std::string& path);

// The current directory, however long; empty when the system does not tell.
std::string CurrentDirectory();

// True when the system knows attributes for `path`: a file or a directory.
bool FileExists(const std::string& path);

// Creates every directory on the way to the file `filePath`: the part before each backslash,
// from the first one on. The file name after the last backslash is never created. Every
// failure is passed over, including directories that already exist.
void CreateDirectoryChain(const std::string& filePath);

}  // namespace dellwyn
