#pragma once

#include <windows.h>

#include "wizard/progress/action_log_win32.h"
#include "log/core/log_machine.h"
#include "wizard/startup/messages_win32.h"

namespace dellwyn {

// The reader's surroundings on screen: the main window (owner of its message boxes, holder
// of the title) and the loading window with its bar, which may not exist. Its texts come from
// `settings`, what it drops goes to `actionLog`; a silent run shows no window: a failure goes
// to the action log instead.
class WindowReaderUi : public LogReaderUi {
 public:
  WindowReaderUi(HWND mainWindow, HWND loadingWindow, const SettingsFile& settings, ActionLog& actionLog,
                 bool silent)
      : main_(mainWindow), loading_(loadingWindow), settings_(settings), actionLog_(actionLog), silent_(silent) {}

  void ShowLoadingProgress(std::uint64_t position, std::uint64_t size) override;
  void SetMainCaption(const std::string& title) override;
  void ShowFailure(int textNumber, int captionNumber) override;
  void NoteDropped(const std::string& line, const std::string& reason) override;

 private:
  HWND main_;
  HWND loading_;
  const SettingsFile& settings_;
  ActionLog& actionLog_;
  bool silent_;
};

}  // namespace dellwyn
