#pragma once

#include <windows.h>

#include "log_machine.h"
#include "resource_ids.h"

namespace dellwyn {

// The id of the loading window's bar control.
constexpr int kLoadingBarId = DW_LOADING_BAR;

// The reader's surroundings on screen: the main window (owner of its message boxes, holder
// of the title) and the loading window with its bar, which may not exist.
class WindowReaderUi : public LogReaderUi {
 public:
  WindowReaderUi(HWND mainWindow, HWND loadingWindow) : main_(mainWindow), loading_(loadingWindow) {}

  void ShowLoadingProgress(std::uint64_t position, std::uint64_t size) override;
  void SetMainCaption(const std::string& title) override;
  void ShowFailure(int textNumber, int captionNumber) override;
  void NoteDropped(const std::string& line, const std::string& reason) override;

 private:
  HWND main_;
  HWND loading_;
};

}  // namespace dellwyn
