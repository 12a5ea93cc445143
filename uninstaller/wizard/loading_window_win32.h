// The small window shown while the log is read, with its bar.
#pragma once

#include "dialog_win32.h"
#include "resource_ids.h"
#include "run_state.h"

namespace dellwyn {

constexpr int kLoadingDialogId = DW_LOADING_DIALOG;

class ProgressDlg : public Dialog {
 public:
  ProgressDlg() : Dialog(kLoadingDialogId, CancelRun) {}

 protected:
  bool OnInit() override;
  void OnCommand(int code, int control) override;
  void OnPaint(HDC dc) override;
};

// Where the reader stands in the log file, which the loading window paints as its bar.
void SetLoadingPosition(unsigned long long position, unsigned long long size);

// Paints the loading bar into `bar` for the reader's position in the file.
void PaintLoadingBar(HDC dc, const RECT& bar, unsigned long long position, unsigned long long size);

// Destroys the loading window when it exists and forgets it.
void CloseLoadingWindow();

}  // namespace dellwyn
