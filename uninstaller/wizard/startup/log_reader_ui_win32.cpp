#include "wizard/startup/log_reader_ui_win32.h"

#include "engine/run/core/action_journal.h"
#include "wizard/startup/loading_window_win32.h"

namespace dellwyn {

void WindowReaderUi::ShowLoadingProgress(std::uint64_t position, std::uint64_t size) {
  if (!loading_ || !IsWindow(loading_)) return;
  SetLoadingPosition(loading_, position, size);
  // The bar control is hidden and only marks the place: the loading window paints the bar
  // itself, so that part of the window is what must be redrawn. The reader pumps no
  // messages: it is painted now, not when the queue is next read.
  HWND bar = GetDlgItem(loading_, DW_LOADING_BAR);
  if (!bar) return;
  RECT area;
  GetWindowRect(bar, &area);
  MapWindowPoints(nullptr, loading_, reinterpret_cast<POINT*>(&area), 2);
  InvalidateRect(loading_, &area, FALSE);
  UpdateWindow(loading_);
}

void WindowReaderUi::SetMainCaption(const std::string& title) {
  if (main_) SetWindowTextA(main_, title.c_str());
}

void WindowReaderUi::ShowFailure(int textNumber, int captionNumber) {
  if (loading_ && IsWindow(loading_)) DestroyWindow(loading_);
  loading_ = nullptr;
  const std::string text = settings_.MessageText(textNumber);
  const std::string caption = settings_.MessageText(captionNumber, 256);
  // A silent run shows no window at all: the failure goes to the exit code and the action log.
  if (silent_) return actionLog_.NoteRun("log: " + text);
  MessageBoxA(main_, text.c_str(), caption.c_str(), MB_OK);
}

void WindowReaderUi::NoteDropped(const std::string& line, const std::string& reason) {
  actionLog_.NotePhase("read log");
  actionLog_.NoteAction("read record", line, ActionOutcome::kRefusedProtected, reason);
}

}  // namespace dellwyn
