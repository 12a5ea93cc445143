// The Win32 side of the run-time state: the platform facts and paths that every run computes
// before anything else.
#pragma once

#include <string>

namespace dellwyn {

// Fills in PlatformFamily, NewShell, looks up the shell's change notification, fills in SelfPath (the program
// file in long form) and SettingsPath (the program file with "INI" for its last three
// characters). SHELL32.DLL, once loaded here, stays loaded for the rest of the process.
void InitRunState();

// The part of InitRunState that follows from the program file's name: SelfPath is its long
// form, SettingsPath the name as given with "INI" for its last three characters.
void SetOwnPaths(const std::string& programFile);

// Sets ProgramFilesParent from HKEY_LOCAL_MACHINE's "ProgramFilesDir": the directory above
// the program files directory, which the removal of directories refuses. Empty when the value
// is missing.
void ReadProgramFilesParent();

}  // namespace dellwyn
