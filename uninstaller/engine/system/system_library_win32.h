// Where the uninstaller takes its libraries from. It runs with the administrator's rights
// from folders that others can write to (the installation's folder, the temporary folder,
// the current directory), so a library found there by name could run anything: libraries of
// the system come from the system directory only.
#pragma once

#include <windows.h>

#include <string>

namespace dellwyn {

// How LimitLibrarySearchToSystem could limit the search.
enum class LibrarySearchLimit {
  SystemDirectoryOnly,     // SetDefaultDllDirectories: the system directory alone
  WithoutCurrentDirectory, // SetDllDirectoryA(""): the usual order without the current directory
  Unlimited,               // the system has neither call, or both failed
};

// Limits the search for libraries named without a path, for the whole process: to the
// system directory where the system can (SetDefaultDllDirectories), else takes the current
// directory out of it (SetDllDirectoryA with an empty text). Both are looked up at run time,
// as older systems lack them. Called first thing at start, before any library is loaded.
LibrarySearchLimit LimitLibrarySearchToSystem();

// For the action log: what the limit amounts to.
const char* LibrarySearchLimitText(LibrarySearchLimit limit);

// `name` (a bare file name such as "SFC.DLL") in the system directory; empty when the system
// does not name that directory or the name is not bare.
std::string SystemLibraryPath(const std::string& name);

// Loads the library `name` from the system directory and nowhere else; null when it is not
// there (or the name is not a bare file name).
HMODULE LoadSystemLibrary(const std::string& name);

// The entry point `name` of `library` (null: none), or null when the library lacks it, as
// older systems lack some.
template <typename Function>
Function LibraryEntry(HMODULE library, const char* name) {
  if (!library) return nullptr;
  // Through void(*)(): the one function pointer type every other may be cast from and back.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The entry point `name` of the system library `library`, loaded now (or found again when it
// is loaded already) and never unloaded: a caller that needs the entry often keeps it.
// Libraries that only some runs need (the file-open dialog's, the shell's) are taken this way
// rather than imported: every imported library is loaded and set up when the program starts,
// which a silent run would pay for without using it.
template <typename Function>
Function SystemEntry(const std::string& library, const char* name) {
  return LibraryEntry<Function>(LoadSystemLibrary(library), name);
}

}  // namespace dellwyn
