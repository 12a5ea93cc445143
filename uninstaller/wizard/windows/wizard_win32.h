// The wizard: one modeless dialog whose page changes with Next and Back, and which becomes
// the progress page once the removal runs.
#pragma once

#include <array>
#include <string>

#include "wizard/windows/dialog_win32.h"
#include "log/core/install_log.h"
#include "wizard/progress/progress_win32.h"
#include "wizard/resources/resource_ids.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/windows/core/wizard_pages.h"

namespace dellwyn {

// The progress page's animation timer, which stops while a question is open over the page.
constexpr UINT_PTR kAnimationTimerId = 25;
constexpr UINT kAnimationPeriod = 150;

// What the wizard needs from start-up: the banner, the two texts loaded once (the caption
// and the cancel question), and the background window, whose caption (the log's title) the
// wizard takes.
struct WizardResources {
  HBITMAP banner = nullptr;
  HBRUSH hollowBrush = nullptr;
  std::string caption;         // text 25
  std::string cancelQuestion;  // text 59
  HWND main = nullptr;
};

class WizardWindow : public Dialog {
 public:
  // The wizard over `log`, opening on `firstPage`. It reads the run's switches, keeps the
  // user's choices in `state` (the method, the rollback, Cancel) and raises RemovalStarted
  // once it is the progress page, whose line and bar `progress` holds.
  WizardWindow(InstallLog& log, const WizardResources& resources, const DialogContext& dialogs, RunState& state,
          ProgressPage& progress, int firstPage = kMethodPage);
  ~WizardWindow() override;

  // The page shown (WizardPageNumber).
  int Page() const { return page_; }
  // Whether the user pressed Finish on the final page.
  bool Finished() const { return finished_; }

  // Turns the final page into the progress page: the page's texts give way to the heading
  // (`headingMessage` filled with the log's title) and the progress line, Next and Back are
  // disabled, and the animation and the bar are drawn from now on.
  void ShowProgressPage(int headingMessage);

 protected:
  bool OnInit() override;
  void OnCommand(int code, int control) override;
  void OnTimer(UINT_PTR id) override;
  void OnPaint(HDC dc) override;
  HBRUSH OnStaticColour(HDC dc, HWND control) override;

 private:
  void ShowPage();
  void ReadPageChoices();
  void ShowChoicePage(int page);
  void ShowFinalPage();
  void ShowListPage(int page);
  void FillList(int page);
  void SelectAllRows(bool selected);
  void AskToCancel();

  void PaintBanner(HDC dc);
  void PaintEtchedLine(HDC dc, const RECT& line);
  void PaintAnimation(HDC dc);
  void PaintProgressBar(HDC dc);
  void StartAnimation();

  InstallLog& log_;
  WizardResources resources_;
  RunState& state_;
  ProgressPage& progress_;
  int page_;
  bool finished_ = false;
  RECT bar_{};
  RECT animation_{};
  RECT lowerLine_{};
  RECT bannerLine_{};
  int frame_ = 1;
  bool animating_ = false;
  std::array<HICON, 24> icons_{};
};

}  // namespace dellwyn
