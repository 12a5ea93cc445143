// The restart program that the uninstaller carries as a resource: on the NT family a needed
// restart of Windows is left to it, written into the Windows directory and started at the
// very end of the run, after the uninstaller's own files are dealt with.
#pragma once

#include <string>

namespace dellwyn {

// The resource that holds the restart program (uninstaller/restart), type and number.
constexpr unsigned kRestartProgramResourceType = 300;
constexpr unsigned kRestartProgramResourceId = 30202;

// "_MSRSTRT.EXE" in the Windows directory; empty when the system does not name that directory.
std::string RestartProgramPath();

// Writes the resource unchanged as RestartProgramPath(), replacing an older file. False (and
// no file left behind) when the resource is missing or the file cannot be written whole.
bool WriteRestartProgram();

// Starts RestartProgramPath(), shown normally, without waiting for it. False when it could
// not be started.
bool StartRestartProgram();

}  // namespace dellwyn
