#include "wizard/startup/run_state_win32.h"

#include <windows.h>

#include <string>

#include "engine/system/path_helpers_win32.h"
#include "engine/system/platform_win32.h"
#include "engine/registry/registry_text_win32.h"
#include "wizard/startup/core/run_state.h"
#include "engine/files/shell_notify_win32.h"
#include "engine/system/system_library_win32.h"
#include "engine/system/system_text_win32.h"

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

}  // namespace

RunFacts ReadRunFacts() {
  RunFacts facts;
  const PlatformFacts platform = ThisPlatform();
  facts.platform.family = platform.family;
  facts.platform.newShell = platform.newShell;
  ShellTakesNotices();  // looks the shell's notification up while nothing else runs yet
  SetOwnPaths(facts, OwnProgramFile());
  return facts;
}

void SetOwnPaths(RunFacts& facts, const std::string& programFile) {
  facts.selfPath = NormalizedPath(programFile, kLongForm);
  facts.settingsPath = SettingsPathFor(programFile);
}

void ReadProgramFilesParent(RunFacts& facts) {
  facts.programFilesParent = ProgramFilesParentOf(
      RegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"));
}

}  // namespace dellwyn
