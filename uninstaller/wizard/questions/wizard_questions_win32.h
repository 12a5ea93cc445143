// The engine's questions asked over the progress page, owned by the wizard: the shared-file
// (and newer-file) dialog, the database engine's message box and the installation path prompt.
#pragma once

#include "wizard/windows/dialog_win32.h"
#include "engine/run/core/questions.h"
#include "wizard/questions/questions_win32.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/windows/windows_win32.h"

namespace dellwyn {

class WizardQuestions : public Questions {
 public:
  // Questions owned by `windows.wizard`, whose animation stands still while one is open once
  // the removal has started (`results.RemovalStarted`); asked for the work `serve` names.
  WizardQuestions(const DialogContext& dialogs, const UninstallerWindows& windows, const RunResults& results,
                  QuestionsServe serve)
      : dialogs_(dialogs), windows_(windows), results_(results), serve_(serve) {}

  std::string MessageText(int number) override;
  // While the removal runs, the page's animation stands still as long as the question is open.
  SharedFileAnswer AskSharedFileQuestion(const std::string& question) override;
  // Message kStopInterbaseText with the caption kUninstallCaption and the buttons Abort, Retry
  // and Ignore.
  ServerAnswer AskToStopServer() override;
  std::optional<std::string> AskInstallationPath(const std::string& signature, const std::string& path) override;

 private:
  DialogContext dialogs_;
  const UninstallerWindows& windows_;
  const RunResults& results_;
  QuestionsServe serve_;
};

}  // namespace dellwyn
