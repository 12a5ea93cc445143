#include "wizard/questions/wizard_questions_win32.h"

#include <windows.h>

#include "text/message_ids.h"
#include "wizard/windows/wizard_win32.h"

namespace dellwyn {
namespace {

// The animation of the progress page stands still while a question is open over it.
class AnimationPause {
 public:
  AnimationPause(HWND page, bool removalStarted) : page_(page), paused_(page_ && removalStarted) {
    if (paused_) KillTimer(page_, kAnimationTimerId);
  }
  ~AnimationPause() {
    if (paused_) SetTimer(page_, kAnimationTimerId, kAnimationPeriod, nullptr);
    if (page_) SetFocus(page_);
  }
  AnimationPause(const AnimationPause&) = delete;
  AnimationPause& operator=(const AnimationPause&) = delete;

 private:
  HWND page_;
  bool paused_;
};

SharedFileAnswer AnswerOfButton(int button) {
  switch (button) {
    case DW_SHARED_YES:
      return SharedFileAnswer::kRemove;
    case DW_SHARED_YES_TO_ALL:
      return SharedFileAnswer::kRemoveAll;
    case kSharedNoToAll:
      return SharedFileAnswer::kKeepAll;
    default:
      return SharedFileAnswer::kKeep;
  }
}

}  // namespace

std::string WizardQuestions::MessageText(int number) { return dialogs_.settings.MessageText(number); }

SharedFileAnswer WizardQuestions::AskSharedFileQuestion(const std::string& question) {
  const AnimationPause pause(windows_.wizard, results_.RemovalStarted);
  return AnswerOfButton(dellwyn::AskSharedFileQuestion(dialogs_, windows_.wizard, question, serve_));
}

ServerAnswer WizardQuestions::AskToStopServer() {
  const std::string text = MessageText(kStopInterbaseText);
  const std::string caption = MessageText(kUninstallCaption);
  switch (MessageBoxA(windows_.wizard, text.c_str(), caption.c_str(), MB_ABORTRETRYIGNORE)) {
    case IDABORT:
      return ServerAnswer::kAbort;
    case IDRETRY:
      return ServerAnswer::kRetry;
    case IDIGNORE:
      return ServerAnswer::kIgnore;
    default:
      // A box that could not be shown asks nobody: asking again would never end, and
      // ending the whole removal for it would be worse than going on.
      return ServerAnswer::kIgnore;
  }
}

std::optional<std::string> WizardQuestions::AskInstallationPath(const std::string& signature,
                                                                const std::string& path) {
  const AnimationPause pause(windows_.wizard, results_.RemovalStarted);
  std::string edited = path;
  if (!dellwyn::AskInstallationPath(dialogs_, windows_.wizard, signature, edited)) return std::nullopt;
  return edited;
}

}  // namespace dellwyn
