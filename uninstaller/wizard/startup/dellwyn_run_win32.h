// One run of Dellwyn.exe: what DellwynMain makes at start and hands, part by part, to the
// windows, the questions, the run sequence and the end of the run. Nothing of it is reached
// through a global.
#pragma once

#include <string>

#include "wizard/progress/action_log_win32.h"
#include "wizard/windows/dialog_win32.h"
#include "log/core/install_log.h"
#include "wizard/startup/messages_win32.h"
#include "wizard/progress/progress_win32.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/windows/windows_win32.h"

namespace dellwyn {

struct DellwynRun {
  // A run of a program whose own files and system `facts` describe (tests give none: no
  // settings file, every text built in).
  explicit DellwynRun(RunFacts facts = RunFacts())
      : state{std::move(facts), {}, {}, {}},
        settings(state.facts.settingsPath),
        fonts(settings),
        actionLog(state.results.RunFailed),
        windows(Dialogs()),
        progress(windows) {}
  DellwynRun(const DellwynRun&) = delete;
  DellwynRun& operator=(const DellwynRun&) = delete;

  // What every dialog of the run shares.
  DialogContext Dialogs() { return DialogContext{settings, fonts, state.results.CancelRequested}; }

  RunState state;
  SettingsFile settings;  // the texts, the background's colours, the dialog font
  DialogFonts fonts;
  ActionLog actionLog;
  UninstallerWindows windows;
  ProgressPage progress;  // on windows.wizard, once it shows the removal
  InstallLog log;         // the installation log, once it is read
  std::string logPath;    // where it was read from
};

}  // namespace dellwyn
