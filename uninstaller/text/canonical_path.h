// The one written form in which a path or a registry key taken from an installation log is
// trusted. A safety check that compares text holds only for the spellings it was written
// for: "C:\.\", "C:\APP\..\WINDOWS", "C:\WINDOWS.", "\\?\C:\WINDOWS" all name folders that
// no protected text equals. So a value is accepted only in its canonical form, and a value
// in any other form is refused rather than repaired: a repair would be one more spelling
// rule to get wrong.
//
// Canonical paths are absolute: "X:\" and components, or "\\server\share" and components.
// No component is empty (a directory's single trailing backslash aside), "." or "..", or
// ends in a dot or a blank; no "/", no ":" after the drive's, no device prefix ("\\?\",
// "\\.\"), no control character (NUL included), none of the characters no name can hold
// ('"', "<", ">", "|": the system also reads the first three as wildcards). "*" and "?"
// only in the last component of a pattern. Short (8.3) names are canonical.
//
// Texts are scanned by whole characters: in a double-byte code page the second byte of a
// character can have the code of "\".
#pragma once

#include <string>

#include "text/character_scan.h"

namespace dellwyn {

// What a path names, which decides the few places where its form may differ.
enum class PathKind {
  kFile,         // a file: at least one component, no trailing backslash, no wildcard
  kFilePattern,  // a file or a set of files: as kFile, its last component may hold "*" and "?"
  kDirectory,    // a directory: may be a root, may end in one backslash, no wildcard
  kSubdirectory, // a directory below a root (one an installation can have made): as kDirectory
};

// Why `path` is not canonical for its kind ("a \"..\" component", ...); nullptr when it is.
const char* PathFormFault(const std::string& path, PathKind kind, const LeadBytes& leadBytes);

inline bool IsCanonicalPath(const std::string& path, PathKind kind, const LeadBytes& leadBytes) {
  return PathFormFault(path, kind, leadBytes) == nullptr;
}

// Why a registry key path under a root is not canonical: an empty key (the root itself), an
// empty component (a leading, trailing or doubled backslash) or a NUL byte, after which the
// system would see a different key than any check before it; nullptr when it is canonical.
const char* RegistryKeyFault(const std::string& key, const LeadBytes& leadBytes);

// True when a name that reaches the system (a registry value name, a service, an INI section
// or key) holds a NUL byte: the system would end the name there and act on another one.
bool HoldsNul(const std::string& name);

// The folder a program file lies in, without a trailing backslash except at a drive root
// ("C:\APP\X.EXE" gives "C:\APP", "C:\X.EXE" gives "C:\"); empty when it has no backslash.
std::string FolderOfFile(const std::string& path, const LeadBytes& leadBytes);

}  // namespace dellwyn
