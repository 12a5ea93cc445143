// The small window shown while the log is read, with its bar.
#pragma once

#include "dialog_win32.h"

namespace dellwyn {

constexpr int kLoadingDialogId = 112;

class ProgressDlg : public Dialog {
 public:
  ProgressDlg() : Dialog(kLoadingDialogId) {}

 protected:
  bool OnInit() override;
  void OnCommand(int id) override;
  void OnPaint(HDC dc) override;
};

// Paints the loading bar into `bar` for the reader's position in the file.
void PaintLoadingBar(HDC dc, const RECT& bar, unsigned long long position, unsigned long long size);

// Destroys the loading window when it exists and forgets it.
void CloseLoadingWindow();

}  // namespace dellwyn
