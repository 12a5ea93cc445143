// The engine's questions asked over the progress page, owned by the wizard: the shared-file
// (and newer-file) dialog, the database engine's message box and the installation path prompt.
#pragma once

#include "questions.h"
#include "questions_win32.h"

namespace dellwyn {

class WizardQuestions : public Questions {
 public:
  explicit WizardQuestions(QuestionsServe serve) : serve_(serve) {}

  std::string MessageText(int number) override;
  // While the removal runs, the page's animation stands still as long as the question is open.
  SharedFileAnswer AskSharedFileQuestion(const std::string& question) override;
  // Message kStopInterbaseText with the caption kUninstallCaption and the buttons Abort, Retry
  // and Ignore.
  ServerAnswer AskToStopServer() override;
  std::optional<std::string> AskInstallationPath(const std::string& signature, const std::string& path) override;

 private:
  QuestionsServe serve_;
};

}  // namespace dellwyn
