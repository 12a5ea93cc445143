#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform_facts.h"

namespace dellwyn {

class ActionJournal;

// How the user chose to undo the installation (none yet: the wizard offers the automatic one).
enum class UninstallMethod { kNone, kAutomatic, kCustom, kRepair };

// "none", "automatic", "custom" or "repair": the method as the action log names it.
const char* NameOf(UninstallMethod method);

// The wizard's last page.
constexpr int kFinalWizardPage = 11;

// The shell's change notification, kept as an opaque entry point so that this header
// needs no Windows types; the Win32 side casts it back to its real signature.
using ShellNotifyEntry = void (*)();

// The uninstaller's process-wide state: platform facts and paths computed once by
// InitRunState, the switches of the command line, the wizard's choices and the flags the
// engine raises while it works. One thread reads and writes it.
struct RunState {
  // Platform facts and paths (InitRunState).
  int PlatformFamily = 0;  // kNtFamily or kOtherWindows
  bool NewShell = false;
  ShellNotifyEntry ShellNotify = nullptr;  // none when SHELL32.DLL lacks it
  std::string SelfPath;                    // own program file, long form
  std::string SettingsPath;                // own program file with "INI" as extension
  std::string ProgramFilesParent;          // directory the removal of directories refuses

  // Command line.
  bool AutomaticRun = false;       // /A
  bool SilentMode = false;         // /S
  bool RollbackRequested = false;  // /R, or the wizard's rollback choice
  bool ConfirmOnly = false;        // /U
  int LaunchIconNumber = 0;        // /W; 0 when this is no launcher run
  bool TempCopyMode = false;       // /z: this run is the temporary copy
  bool NoRestart = false;          // /N: never restart Windows, never ask
  std::optional<std::string> WindowCaption;

  // Start-up.
  std::string TempCopyPath;
  bool TempCopyMade = false;

  // Wizard.
  UninstallMethod RemovalMethod = UninstallMethod::kNone;
  int WizardPage = 0;
  bool WizardDone = false;
  bool CancelRequested = false;

  // Engine.
  bool RemovalStarted = false;
  bool RepairMode = false;
  bool RebootNeeded = false;
  // Something waits for the next start of Windows that does not ask for it: the run is
  // complete only once Windows restarts.
  bool WorkAwaitsRestart = false;
  bool OwnFileDeleted = false;
  bool RunFailed = false;  // the log was not read, or an action failed outright: exit code 1603
  bool YesToAll = false;
  bool NoToAll = false;
  long ProgressDone = 0;
  long ProgressTotal = 0;
  std::string ProgressText;  // the progress line or question being composed

  // Log loading (the loading window draws position over size).
  std::uint64_t LoadingPosition = 0;
  std::uint64_t LoadingFileSize = 0;

  // A wait on the background window's timer is running.
  bool Waiting = false;

  // The number of the next temporary name tried beside a file in use (wraps at 65,536).
  std::uint16_t TempNameCounter = 0;

  // Where the actions of the run are recorded (/L, the preview); none: nowhere.
  ActionJournal* Journal = nullptr;
};

// The one instance of the run's state.
RunState& Run();

// Puts every variable back to its value at start (for tests).
void ResetRunState();

// Asks the run to stop: what was done so far stays done.
void CancelRun();

// The settings file of a program file: its last three characters replaced by "INI".
std::string SettingsPathFor(const std::string& programPath);

// The "ProgramFilesDir" value cut at its last backslash ("C:\Program Files" gives "C:");
// empty when the value is missing or holds no backslash.
std::string ProgramFilesParentOf(const std::optional<std::string>& programFilesDir);

}  // namespace dellwyn
