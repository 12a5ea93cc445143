/*
 * Puts the engine's shared-file question to a dialog over the wizard window and turns the button
 * pressed into the engine's answer.
 */
#include "shared_file_question_win32.h"

#include "messages_win32.h"
#include "questions_win32.h"
#include "run_state.h"
#include "windows_win32.h"
#include "wizard_win32.h"

namespace dellwyn {
namespace {

// Any button value other than the three named ones keeps the file.
SharedFileAnswer AnswerOfButton(int button) {
  switch (button) {
    case kSharedYes:
      return SharedFileAnswer::kRemove;
    case kSharedYesToAll:
      return SharedFileAnswer::kRemoveAll;
    case kSharedNoToAll:
      return SharedFileAnswer::kKeepAll;
    default:
      return SharedFileAnswer::kKeep;
  }
}

}  // namespace

std::string WizardSharedFileQuestion::MessageText(int number) { return dellwyn::MessageText(number); }

SharedFileAnswer WizardSharedFileQuestion::AskSharedFileQuestion(const std::string& question) {
  const HWND page = Windows().wizard;
  const bool removing = Run().RemovalStarted;
  if (removing) KillTimer(page, kAnimationTimerId);
  const int button = dellwyn::AskSharedFileQuestion(page, question);
  if (removing) SetTimer(page, kAnimationTimerId, kAnimationPeriod, nullptr);
  // Focus returns to the wizard page once the dialog closes; without a wizard window, focus is
  // left alone.
  if (page) SetFocus(page);
  return AnswerOfButton(button);
}

}  // namespace dellwyn
