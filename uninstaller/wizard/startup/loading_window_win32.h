// The small window shown while the log is read, with its bar.
#pragma once

#include "wizard/windows/dialog_win32.h"
#include "wizard/resources/resource_ids.h"

namespace dellwyn {

class LoadingWindow : public Dialog {
 public:
  explicit LoadingWindow(const DialogContext& context) : Dialog(DW_LOADING_DIALOG, context) {}

  // Where the reader stands in the log file, which the window paints as its bar.
  void SetPosition(unsigned long long position, unsigned long long size);

 protected:
  bool OnInit() override;
  void OnCommand(int code, int control) override;
  void OnPaint(HDC dc) override;
  bool OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  unsigned long long position_ = 0;
  unsigned long long size_ = 0;
};

// Tells the loading window `loading` where the reader stands in the log file (SetPosition,
// through the window); a window that is no loading window takes no notice.
void SetLoadingPosition(HWND loading, unsigned long long position, unsigned long long size);

// Paints the loading bar into `bar` for the reader's position in the file.
void PaintLoadingBar(HDC dc, const RECT& bar, unsigned long long position, unsigned long long size);

}  // namespace dellwyn
