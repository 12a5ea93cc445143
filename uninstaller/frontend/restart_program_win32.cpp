/*
 * Takes the restart program out of this module's resources, writes it as _MSRSTRT.EXE in the
 * Windows directory, and starts it. StartRestartProgram does not check that the file exists, so it
 * relies on WriteRestartProgram having succeeded.
 */
#include "restart_program_win32.h"

#include <windows.h>

#include "system_directories_win32.h"

namespace dellwyn {
namespace {

struct ResourceBytes {
  // A null data pointer or a size of 0 means the resource was not found.
  const void* data = nullptr;
  DWORD size = 0;
};

// The restart program inside this process's own program file.
ResourceBytes RestartProgramResource() {
  const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(kRestartProgramResourceId),
                                       MAKEINTRESOURCEA(kRestartProgramResourceType));
  // A null module means this process's own program file.
  if (!resource) return {};
  const HGLOBAL loaded = LoadResource(nullptr, resource);
  if (!loaded) return {};
  // The locked bytes belong to the loaded module and are not freed here.
  return {LockResource(loaded), SizeofResource(nullptr, resource)};
}

bool WriteWholeFile(const std::string& path, const void* data, DWORD size) {
  // Sharing 0 keeps others out while writing, and CREATE_ALWAYS empties an existing file.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as a failure.
  const bool whole = WriteFile(file, data, size, &written, nullptr) && written == size;
  // The handle is closed even after a failed write, and a failed close also fails the whole call.
  const bool closed = CloseHandle(file) != FALSE;
  return whole && closed;
}

}  // namespace

std::string RestartProgramPath() {
  const std::string windows = WindowsDirectory();
  // Without a Windows directory the path is empty, and both callers below then refuse.
  return windows.empty() ? std::string() : windows + "\\_MSRSTRT.EXE";
}

bool WriteRestartProgram() {
  const ResourceBytes program = RestartProgramResource();
  // A missing or empty resource is rejected before any file is touched.
  if (!program.data || program.size == 0) return false;
  const std::string path = RestartProgramPath();
  if (path.empty()) return false;
  if (WriteWholeFile(path, program.data, program.size)) return true;
  // A cut program must never be started.
  DeleteFileA(path.c_str());
  return false;
}

bool StartRestartProgram() {
  if (RestartProgramPath().empty()) return false;
  // Quoted because the Windows directory may contain blanks. A non-const string supplies the
  // writable buffer that CreateProcessA's LPSTR parameter takes.
  std::string commandLine = "\"" + RestartProgramPath() + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  // Both handles are closed at once, and the started process runs on unwaited.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace dellwyn
