#include "wizard/questions/questions_win32.h"

#include "text/message_ids.h"
#include "text/message_text.h"

namespace dellwyn {
namespace {

// The path a user may type: what the installation's own path buffer holds.
constexpr int kLongestPath = 255;

}  // namespace

bool SharedFileQuestion::OnInit() {
  SetItemText(DW_SHARED_TEXT, question_);
  SetWindowTextA(Window(),
                 MessageText(serve_ == QuestionsServe::kRepair ? kNewerFileCaption : kSharedFileCaption, 256).c_str());
  SetControlTexts({{DW_SHARED_YES, kYesButton},
                   {DW_SHARED_NO, kNoButton},
                   {DW_SHARED_YES_TO_ALL, kYesToAllButton},
                   {kSharedNoToAll, kNoToAllButton}});
  CentreOnScreen();
  return true;
}

void SharedFileQuestion::OnCommand(int code, int control) {
  if (code != BN_CLICKED) return;
  // Escape and the close box keep the file, as "No" does.
  End(control == IDCANCEL ? DW_SHARED_NO : control);
}

int AskSharedFileQuestion(const DialogContext& dialogs, HWND owner, const std::string& question,
                          QuestionsServe serve) {
  SharedFileQuestion dialog(dialogs, question, serve);
  const INT_PTR answer = dialog.RunModal(owner);
  // A dialog that cannot be shown answers as the safe default does: keep every shared file.
  return answer > 0 ? static_cast<int>(answer) : kSharedNoToAll;
}

bool InstallationPathPrompt::OnInit() {
  SetWindowTextA(Window(), MessageText(kInstallPathCaption, 256).c_str());
  SetItemText(DW_PROMPT_TEXT, FillMessage(MessageText(kInstallPathText), {stampText_}));
  SetControlTexts({{IDOK, kOkButton}, {IDCANCEL, kCancelButton}});
  SendMessageA(Item(DW_PROMPT_PATH), EM_LIMITTEXT, kLongestPath, 0);
  SetItemText(DW_PROMPT_PATH, path_);
  CentreOnScreen();
  return true;
}

void InstallationPathPrompt::OnCommand(int code, int control) {
  if (code != BN_CLICKED) return;
  if (control == IDOK) {
    path_ = ItemText(DW_PROMPT_PATH).substr(0, kLongestPath);
    End(IDOK);
  } else if (control == IDCANCEL) {
    End(IDCANCEL);
  }
}

bool AskInstallationPath(const DialogContext& dialogs, HWND owner, const std::string& stampText, std::string& path) {
  InstallationPathPrompt dialog(dialogs, stampText, path);
  if (dialog.RunModal(owner) != IDOK) return false;
  path = dialog.Path();
  return true;
}

}  // namespace dellwyn
