/*
 * Writes the restart program, carried as a resource of this process's own program file, into the
 * Windows directory, and starts it later. Write fails before any file is touched when either the
 * resource or the path is missing.
 */
#include "wizard/run_end/restart_program_win32.h"

#include <windows.h>

#include "engine/system/system_directories_win32.h"

namespace dellwyn {
namespace {

// The restart program inside this process's own program file; empty when it is missing.
std::string RestartProgramResource() {
  // A null module handle stands for the program file this process was started from.
  const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(kRestartProgramResourceId),
                                       MAKEINTRESOURCEA(kRestartProgramResourceType));
  if (!resource) return {};
  const HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  // The size comes from the resource itself, so the bytes are copied whole, embedded zeros
  // included.
  return std::string(static_cast<const char*>(data), SizeofResource(nullptr, resource));
}

}  // namespace

std::string RestartProgramPath() {
  const std::string windows = WindowsDirectory();
  return windows.empty() ? std::string() : windows + "\\_MSRSTRT.EXE";
}

bool RestartProgram::Write() {
  const std::string program = RestartProgramResource();
  const std::string path = RestartProgramPath();
  if (program.empty() || path.empty()) return false;
  return file_.Write(path, program, WrittenProgram::Creation::ReplaceExisting);
}

bool RestartProgram::Start() { return file_.Start(std::string()); }

}  // namespace dellwyn
