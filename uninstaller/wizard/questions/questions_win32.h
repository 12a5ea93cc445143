// The two questions the engine asks while it works: whether to remove a shared file (or,
// in a repair, to replace a newer one), and where the installation files are.
#pragma once

#include <string>

#include "wizard/windows/dialog_win32.h"
#include "wizard/resources/resource_ids.h"

namespace dellwyn {

// The answers of the shared-file question.
enum SharedAnswer : int {
  kSharedNoToAll = 1,
};

// Whom the questions serve: a repair asks about newer files where an uninstall asks about
// shared ones.
enum class QuestionsServe { kUninstall, kRepair };

// The shared-file question, showing `question` (composed by the caller); in a repair its
// caption makes it the newer-file question.
class SharedFileQuestion : public Dialog {
 public:
  SharedFileQuestion(const DialogContext& dialogs, std::string question, QuestionsServe serve)
      : Dialog(DW_SHARED_DIALOG, dialogs), question_(std::move(question)), serve_(serve) {}

 protected:
  bool OnInit() override;
  void OnCommand(int code, int control) override;

 private:
  std::string question_;
  QuestionsServe serve_;
};

// Asks the shared-file question, owned by `owner`; returns the button pressed.
int AskSharedFileQuestion(const DialogContext& dialogs, HWND owner, const std::string& question,
                          QuestionsServe serve);

// The installation-path prompt: shows the stamp of the file looked for and lets the user
// edit the path.
class InstallationPathPrompt : public Dialog {
 public:
  InstallationPathPrompt(const DialogContext& dialogs, std::string stampText, std::string path)
      : Dialog(DW_PROMPT_DIALOG, dialogs), stampText_(std::move(stampText)), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

 protected:
  bool OnInit() override;
  void OnCommand(int code, int control) override;

 private:
  std::string stampText_;
  std::string path_;
};

// Asks for the installation path; true (with `path` changed) on OK, false on Cancel.
bool AskInstallationPath(const DialogContext& dialogs, HWND owner, const std::string& stampText, std::string& path);

}  // namespace dellwyn
