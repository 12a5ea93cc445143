#include "log_trust_check_win32.h"

#include <windows.h>

#include "action_log_win32.h"
#include "log_trust_win32.h"
#include "message_ids.h"
#include "messages_win32.h"
#include "run_state.h"
#include "windows_win32.h"

namespace dellwyn {
namespace {

// Asks whether to go on; No is the default button.
bool UserGoesOn(const std::string& logPath, const LogTrust& trust) {
  const UninstallerWindows& windows = Windows();
  HWND owner = windows.loading;
  if (!owner && windows.main && IsWindowVisible(windows.main)) owner = windows.main;
  const int answer = MessageBoxA(owner, UntrustedLogQuestion(logPath, trust).c_str(),
                                 MessageText(kUninstallCaption, 256).c_str(),
                                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SETFOREGROUND);
  return answer == IDYES;
}

}  // namespace

bool GoOnWithLog(const std::string& logPath) {
  const RunState& state = Run();
  if (!ProcessIsElevated()) {
    NoteRun("trust: the run is not elevated, so the log is not checked");
    return true;
  }
  const LogTrust trust = JudgeLogFile(logPath);
  const std::string verdict = "trust: " + TrustVerdictText(trust);
  switch (DecideOnLog(true, trust, state.TrustLog, state.SilentMode)) {
    case TrustStep::kGoOn:
      NoteRun(trust.trusted() ? verdict : verdict + "; going on as /T asks");
      return true;
    case TrustStep::kRefuse:
      NoteRun(verdict + ": nothing was done (exit code 1625; /T goes on with this log)");
      return false;
    case TrustStep::kAsk:
      if (UserGoesOn(logPath, trust)) {
        NoteRun(verdict + "; the user chose to go on");
        return true;
      }
      NoteRun(verdict + "; the user chose not to go on: nothing was done");
      return false;
  }
  return false;
}

}  // namespace dellwyn
