// The two questions the engine asks while it works: whether to remove a shared file (or,
// in a repair, to replace a newer one), and where the installation files are.
#pragma once

#include <string>

#include "dialog_win32.h"

namespace dellwyn {

constexpr int kSharedDialogId = 104;
constexpr int kPromptDialogId = 107;

// The answers of the shared-file question.
enum SharedAnswer : int {
  kSharedNoToAll = 1,
  kSharedYes = 1005,
  kSharedNo = 1006,
  kSharedYesToAll = 1007,
};

// The shared-file question, showing `question` (composed by the caller); its caption says
// whether a repair asks.
class SharedDlg : public Dialog {
 public:
  explicit SharedDlg(std::string question) : Dialog(kSharedDialogId), question_(std::move(question)) {}

 protected:
  bool OnInit() override;
  void OnCommand(int id) override;

 private:
  std::string question_;
};

// Asks the shared-file question, owned by `owner`; returns the button pressed.
int AskSharedFileQuestion(HWND owner, const std::string& question);

// The installation-path prompt: shows the stamp of the file looked for and lets the user
// edit the path.
class PromptDlg : public Dialog {
 public:
  PromptDlg(std::string stampText, std::string path)
      : Dialog(kPromptDialogId), stampText_(std::move(stampText)), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

 protected:
  bool OnInit() override;
  void OnCommand(int id) override;

 private:
  std::string stampText_;
  std::string path_;
};

// Asks for the installation path; true (with `path` changed) on OK, false on Cancel.
bool AskInstallationPath(HWND owner, const std::string& stampText, std::string& path);

}  // namespace dellwyn
