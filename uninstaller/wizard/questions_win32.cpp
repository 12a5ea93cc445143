#include "questions_win32.h"

#include "message_ids.h"
#include "messages_win32.h"
#include "run_state.h"
#include "message_text.h"
#include "wizard_pages.h"

namespace dellwyn {
namespace {

constexpr int kQuestionTextId = 1002;
constexpr int kPathEditId = 1010;
// The path a user may type: what the installation's own path buffer holds.
constexpr int kLongestPath = 255;

}  // namespace

bool SharedDlg::OnInit() {
  SetUpDialog(Window());
  SetItemText(kQuestionTextId, question_);
  SetWindowTextA(Window(), MessageText(Run().RepairMode ? kNewerFileCaption : kSharedFileCaption, 256).c_str());
  SetItemText(kSharedYes, MessageText(kYesButton, 256));
  SetItemText(kSharedNo, MessageText(kNoButton, 256));
  SetItemText(kSharedYesToAll, MessageText(kYesToAllButton, 256));
  SetItemText(kSharedNoToAll, MessageText(kNoToAllButton, 256));
  CentreOnScreen();
  return true;
}

void SharedDlg::OnCommand(int id) {
  // Escape and the close box keep the file, as "No" does.
  End(id == IDCANCEL ? kSharedNo : id);
}

int AskSharedFileQuestion(HWND owner, const std::string& question) {
  SharedDlg dialog(question);
  const INT_PTR answer = dialog.RunModal(owner);
  // A dialog that cannot be shown answers as the safe default does: keep every shared file.
  return answer > 0 ? static_cast<int>(answer) : kSharedNoToAll;
}

bool PromptDlg::OnInit() {
  SetUpDialog(Window());
  SetWindowTextA(Window(), MessageText(kInstallPathCaption, 256).c_str());
  SetItemText(kQuestionTextId, FillMessage(MessageText(kInstallPathText), {stampText_}));
  SetItemText(IDOK, MessageText(kOkButton, 256));
  SetItemText(IDCANCEL, MessageText(kCancelButton, 256));
  SendMessageA(Item(kPathEditId), EM_LIMITTEXT, kLongestPath, 0);
  SetItemText(kPathEditId, path_);
  CentreOnScreen();
  return true;
}

void PromptDlg::OnCommand(int id) {
  if (id == IDOK) {
    path_ = ItemText(kPathEditId).substr(0, kLongestPath);
    End(IDOK);
  } else if (id == IDCANCEL) {
    End(IDCANCEL);
  }
}

bool AskInstallationPath(HWND owner, const std::string& stampText, std::string& path) {
  PromptDlg dialog(stampText, path);
  if (dialog.RunModal(owner) != IDOK) return false;
  path = dialog.Path();
  return true;
}

}  // namespace dellwyn
