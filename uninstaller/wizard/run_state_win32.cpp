#include "run_state_win32.h"

#include <windows.h>

#include <string>

#include "path_helpers_win32.h"
#include "registry_text_win32.h"
#include "run_state.h"
#include "system_library_win32.h"
#include "system_text_win32.h"

namespace dellwyn {
namespace {

// The full path of the running program, however long.
std::string OwnProgramFile() {
  return SystemText(MAX_PATH, [](char* buffer, std::size_t size) {
    const DWORD length = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
    // A name that filled the buffer may have been cut; only a shorter one is known whole.
    return length < size ? BufferAnswer::Whole(length) : BufferAnswer::Cut(length);
  });
}

void ReadPlatformVersion(RunState& state) {
  // Should the call ever fail, the zeroed identifier counts as "not NT".
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExA(&version);
  state.PlatformFamily = version.dwPlatformId == VER_PLATFORM_WIN32_NT ? kNtFamily : kOtherWindows;
  state.NewShell = version.dwMajorVersion > 3;
}

ShellNotifyEntry FindShellNotify() {
  return SystemEntry<ShellNotifyEntry>("SHELL32.DLL", "SHChangeNotify");
}

}  // namespace

void InitRunState() {
  RunState& state = Run();
  ReadPlatformVersion(state);
  state.ShellNotify = FindShellNotify();
  SetOwnPaths(OwnProgramFile());
}

void SetOwnPaths(const std::string& programFile) {
  RunState& state = Run();
  state.SelfPath = NormalizedPath(programFile, kLongForm);
  state.SettingsPath = SettingsPathFor(programFile);
}

void ReadProgramFilesParent() {
  Run().ProgramFilesParent = ProgramFilesParentOf(
      RegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"));
}

}  // namespace dellwyn
