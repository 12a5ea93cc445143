// The restart program that the uninstaller carries as a resource: on the NT family a needed
// restart of Windows is left to it, written into the Windows directory and started at the
// very end of the run, after the uninstaller's own files are dealt with.
#pragma once

#include <string>

#include "wizard/temp_copy/written_program_win32.h"

namespace dellwyn {

// The resource that holds the restart program (uninstaller/restart), type and number.
constexpr unsigned kRestartProgramResourceType = 300;
constexpr unsigned kRestartProgramResourceId = 30202;

// "_MSRSTRT.EXE" in the Windows directory; empty when the system does not name that directory.
std::string RestartProgramPath();

// The restart program of one run: only what this run wrote whole is ever started.
class RestartProgram {
 public:
  // Writes the resource unchanged as RestartProgramPath(), replacing an older file, and holds
  // it unchanged until Start. False when the resource is missing or the file was not written
  // whole; a cut file is not left behind.
  bool Write();

  // Starts the program Write wrote, shown normally, without waiting for it. False, and
  // nothing started, when Write did not succeed or the system could not start it.
  bool Start();

 private:
  WrittenProgram file_;
};

}  // namespace dellwyn
