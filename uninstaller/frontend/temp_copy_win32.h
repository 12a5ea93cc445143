// The temporary copy of the uninstaller: made at start so that the installed program file
// can be deleted, and run at the end to delete it.
#pragma once

#include <string>

namespace dellwyn {

// Copies the program to QRV1A2B.EXE in the temporary directory (replacing an older copy),
// has the copy deleted at the next start of Windows, and notes it in the run-time state.
void MakeTempCopy();

// The temporary copy's own work, given the rest of its command line: waits a second for the
// uninstaller that started it to end, deletes that uninstaller's program file (the first
// word; not when it ends with a backslash), and removes its directory and the application
// directory (the second word) when they have become empty.
void RunTempCopy(const std::string& arguments);

// Starts the temporary copy to delete the installed uninstaller and its empty directories
// once this process has ended. False when it could not be started.
bool StartTempCopy(const std::string& appDir);

}  // namespace dellwyn
