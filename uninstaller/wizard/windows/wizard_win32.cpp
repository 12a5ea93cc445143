/*
 * Runs the uninstaller's wizard dialog. OnInit labels the fixed buttons, copies the background
 * window's caption and shows the opening page. Each Next or Back click first stores the shown
 * page's radio or list selections in the shared RunState, then asks StepPage for the following
 * page and redraws it. ShowPage picks one of three layouts (choice, list or final) by showing and
 * hiding one shared set of controls. ShowProgressPage later turns the final page into the progress
 * page and raises RemovalStarted, the flag that makes OnPaint and OnTimer draw the animation and
 * the bar. Finish only sets a flag that the owner reads through Finished().
 */
#include "wizard/windows/wizard_win32.h"

#include <algorithm>

#include "text/message_ids.h"
#include "text/message_text.h"
#include "wizard/windows/core/window_drawing.h"
#include "wizard/windows/windows_win32.h"

namespace dellwyn {
namespace {

// Maps a bool onto the two button states, so false clears a button instead of leaving its earlier
// state.
void CheckButton(HWND dialog, int id, bool checked) {
  CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// An indeterminate state counts as unchecked, because only BST_CHECKED gives true.
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

// Only stores the references and the first page; no control exists until OnInit runs.
WizardWindow::WizardWindow(InstallLog& log, const WizardResources& resources, const DialogContext& dialogs, RunState& state,
                 ProgressPage& progress, int firstPage)
    : Dialog(DW_WIZARD_DIALOG, dialogs),
      log_(log),
      resources_(resources),
      state_(state),
      progress_(progress),
      page_(firstPage) {}

// Releases each icon that ShowProgressPage loaded; slots that were never loaded are null and are
// skipped.
WizardWindow::~WizardWindow() {
  for (HICON& icon : icons_) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
}

// Order matters: the title font and fixed labels go on before ShowPage, and the drawing rectangles
// are taken from the placeholder controls before those controls are hidden.
bool WizardWindow::OnInit() {
  const HWND dialog = Window();
  if (const HFONT bold = BoldFont()) {
    SendMessageA(Item(DW_WIZARD_PAGE_TITLE), WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
  }
  SetControlTexts({{DW_WIZARD_BACK, kBackButton},
                   {DW_WIZARD_CANCEL, kCancelButton},
                   {DW_WIZARD_SELECT_ALL, kSelectAllButton},
                   {DW_WIZARD_SELECT_NONE, kSelectNoneButton}});

  // Stays empty when no background window was given, so the wizard then has a blank caption; at
  // most 1023 characters are copied.
  char caption[1024] = "";
  if (resources_.main) GetWindowTextA(resources_.main, caption, sizeof caption);
  SetWindowTextA(dialog, caption);
  CentreOnScreen();

  if (page_ == kFinalPage && state_.switches.automaticRun) {
    // The removal starts without the user.
    ShowItem(DW_WIZARD_NEXT, false);
    ShowItem(DW_WIZARD_BACK, false);
  }
  ShowPage();

  bar_ = ItemRect(DW_WIZARD_BAR_AREA);
  // Shrinks the bar rectangle by one pixel on each side, e.g. left 10 and right 210 become 11 and
  // 209.
  InflateRect(&bar_, -1, -1);
  animation_ = ItemRect(DW_WIZARD_ANIMATION_AREA);
  lowerLine_ = ItemRect(DW_WIZARD_LOWER_LINE);
  bannerLine_ = ItemRect(DW_WIZARD_BANNER_LINE);
  // The page draws these itself.
  ShowItem(DW_WIZARD_BAR_AREA, false);
  ShowItem(DW_WIZARD_LOWER_LINE, false);
  ShowItem(DW_WIZARD_BANNER_LINE, false);
  return false;  // ShowPage has put the focus on Next
}

// Only button clicks are handled; every other notification is ignored.
void WizardWindow::OnCommand(int code, int control) {
  if (code != BN_CLICKED) return;
  switch (control) {
    case DW_WIZARD_NEXT:
      // Finish does not step or read choices: it only sets finished_, which the owner polls
      // through Finished().
      if (page_ == kFinalPage) {
        finished_ = true;
        return;
      }
      // Choices must be stored before StepPage runs, because the next page depends on
      // state_.choices.method, which the method page sets only here.
      ReadPageChoices();
      page_ = StepPage(page_, StepDirection::Forward, state_.choices.method, log_);
      ShowPage();
      return;
    case DW_WIZARD_BACK:
      // Back also saves the page, so its radio choice or list selections are shown again on a
      // return to it.
      ReadPageChoices();
      page_ = StepPage(page_, StepDirection::Backward, state_.choices.method, log_);
      ShowPage();
      return;
    case DW_WIZARD_SELECT_ALL:
      SelectAllRows(true);
      return;
    case DW_WIZARD_SELECT_NONE:
      SelectAllRows(false);
      return;
    case DW_WIZARD_CANCEL:
      AskToCancel();
      return;
    default:
      return;
  }
}

// During the removal the animation timer stays stopped while the Yes/No box is open, and it is
// restarted afterwards whatever the answer.
void WizardWindow::AskToCancel() {
  const bool removing = state_.results.RemovalStarted;
  if (removing) KillTimer(Window(), kAnimationTimerId);
  if (MessageBoxA(Window(), resources_.cancelQuestion.c_str(), resources_.caption.c_str(), MB_YESNO) == IDYES) {
    // On Yes the cancel is only requested and the wizard hidden; the dialog is not closed here.
    RequestCancel();
    ShowWindow(Window(), SW_HIDE);
  }
  if (removing) SetTimer(Window(), kAnimationTimerId, kAnimationPeriod, nullptr);
}

// Index -1 applies the selection state to every row of the multi-select list at once.
void WizardWindow::SelectAllRows(bool selected) {
  SendMessageA(Item(DW_WIZARD_LIST), LB_SETSEL, selected ? TRUE : FALSE, -1);
}

// Every page other than the method, rollback and final pages is laid out as a list page.
void WizardWindow::ShowPage() {
  SetItemText(DW_WIZARD_NEXT, MessageText(page_ == kFinalPage ? kFinishButton : kNextButton, 256));
  if (page_ == kMethodPage || page_ == kRollbackPage) {
    ShowChoicePage(page_);
  } else if (page_ == kFinalPage) {
    ShowFinalPage();
  } else {
    ShowListPage(page_);
  }
  // With lParam TRUE, WM_NEXTDLGCTL takes wParam as the control to focus, so Next holds the focus
  // on each page; this is why OnInit returns false.
  SendMessageA(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(DW_WIZARD_NEXT)), TRUE);
  // The title is drawn over the banner: the banner behind it must be drawn again.
  const RECT title = ItemRect(DW_WIZARD_PAGE_TITLE);
  RedrawWindow(Window(), &title, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The method and rollback pages share the two radio buttons and the second text, with different
// labels.
void WizardWindow::ShowChoicePage(int page) {
  const RunChoices& choices = state_.choices;
  for (const int id : {static_cast<int>(DW_WIZARD_LIST), static_cast<int>(DW_WIZARD_SELECT_ALL), static_cast<int>(DW_WIZARD_SELECT_NONE)}) {
    ShowItem(id, false);
    EnableItem(id, false);
  }
  ShowItem(DW_WIZARD_FIRST_CHOICE, true);
  ShowItem(DW_WIZARD_SECOND_CHOICE, true);
  ShowItem(DW_WIZARD_SECOND_TEXT, true);
  const PageTexts texts = TextsOfPage(page, choices.method);
  const HWND dialog = Window();
  if (page == kRollbackPage) {
    ShowItem(DW_WIZARD_REPAIR_CHOICE, false);
    SetControlTexts({{DW_WIZARD_FIRST_CHOICE, kYesButton}, {DW_WIZARD_SECOND_CHOICE, kNoButton}});
    // A nonzero launch icon number leaves both Yes and No unchecked; if they stay that way,
    // ReadPageChoices records no rollback.
    const bool launcherRun = state_.switches.launchIconNumber != 0;
    CheckButton(dialog, DW_WIZARD_FIRST_CHOICE, choices.rollback && !launcherRun);
    CheckButton(dialog, DW_WIZARD_SECOND_CHOICE, !choices.rollback && !launcherRun);
    CheckButton(dialog, DW_WIZARD_REPAIR_CHOICE, false);
    SetItemText(DW_WIZARD_PAGE_TEXT, MessageText(texts.text));
    EnableItem(DW_WIZARD_BACK, true);
  } else {
    const UninstallMethod method = choices.method;
    SetControlTexts({{DW_WIZARD_FIRST_CHOICE, kAutomaticButton}, {DW_WIZARD_SECOND_CHOICE, kCustomButton}});
    // kNone is shown as Automatic, so a state with no method yet opens with the first button
    // checked.
    CheckButton(dialog, DW_WIZARD_FIRST_CHOICE, method == UninstallMethod::kAutomatic || method == UninstallMethod::kNone);
    CheckButton(dialog, DW_WIZARD_SECOND_CHOICE, method == UninstallMethod::kCustom);
    CheckButton(dialog, DW_WIZARD_REPAIR_CHOICE, method == UninstallMethod::kRepair);
    // The repair button is labelled and shown only when the log allows a repair; its check state
    // is still set above.
    if (log_.repairPossible) SetControlTexts({{DW_WIZARD_REPAIR_CHOICE, kRepairButton}});
    ShowItem(DW_WIZARD_REPAIR_CHOICE, log_.repairPossible);
    SetItemText(DW_WIZARD_PAGE_TEXT, FillMessage(MessageText(texts.text), {log_.title}));
    // Back is disabled on the method page but enabled on the rollback page.
    EnableItem(DW_WIZARD_BACK, false);
  }
  SetItemText(DW_WIZARD_SECOND_TEXT, MessageText(texts.secondText));
  SetItemText(DW_WIZARD_PAGE_TITLE, MessageText(texts.title));
}

// Hides the list and every choice button and keeps the two texts; Back stays disabled while the
// confirmOnly switch is set.
void WizardWindow::ShowFinalPage() {
  for (const int id : {static_cast<int>(DW_WIZARD_LIST), static_cast<int>(DW_WIZARD_SELECT_ALL), static_cast<int>(DW_WIZARD_SELECT_NONE),
                       static_cast<int>(DW_WIZARD_FIRST_CHOICE), static_cast<int>(DW_WIZARD_SECOND_CHOICE),
                       static_cast<int>(DW_WIZARD_REPAIR_CHOICE)}) {
    ShowItem(id, false);
  }
  ShowItem(DW_WIZARD_SECOND_TEXT, true);
  const PageTexts texts = TextsOfPage(kFinalPage, state_.choices.method);
  SetItemText(DW_WIZARD_PAGE_TEXT, FillMessage(MessageText(texts.text), {log_.title}));
  SetItemText(DW_WIZARD_SECOND_TEXT, MessageText(texts.secondText));
  SetItemText(DW_WIZARD_PAGE_TITLE, MessageText(texts.title));
  EnableItem(DW_WIZARD_BACK, !state_.switches.confirmOnly);
}

void WizardWindow::ShowListPage(int page) {
  ShowItem(DW_WIZARD_REPAIR_CHOICE, false);
  for (const int id : {static_cast<int>(DW_WIZARD_LIST), static_cast<int>(DW_WIZARD_SELECT_ALL), static_cast<int>(DW_WIZARD_SELECT_NONE)}) {
    ShowItem(id, true);
    EnableItem(id, true);
  }
  ShowItem(DW_WIZARD_FIRST_CHOICE, false);
  ShowItem(DW_WIZARD_SECOND_CHOICE, false);
  ShowItem(DW_WIZARD_SECOND_TEXT, false);
  EnableItem(DW_WIZARD_BACK, true);
  const PageTexts texts = TextsOfPage(page, state_.choices.method);
  SetItemText(DW_WIZARD_PAGE_TITLE, MessageText(texts.title));
  SetItemText(DW_WIZARD_PAGE_TEXT, MessageText(texts.text));
  FillList(page);
}

// Rebuilds the list from RowsOfPage with redraw suspended, preselects rows whose choice is true
// and widens the horizontal scroll range to the longest row.
void WizardWindow::FillList(int page) {
  const HWND list = Item(DW_WIZARD_LIST);
  if (!list) return;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Rows are measured in the font the list draws them with.
  const HDC dc = GetDC(Window());
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  // Without a list font the DC's default font measures the rows; the old object is kept so it can
  // be put back before the DC is released.
  const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  LONG widest = 0;
  for (const PageRow& row : RowsOfPage(page, log_)) {
    const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
    // A row that the list refused is neither selected nor measured.
    if (index < 0) continue;
    if (*row.choice) SendMessageA(list, LB_SETSEL, TRUE, index);
    SIZE size{};
    GetTextExtentPoint32A(dc, row.text.c_str(), static_cast<int>(row.text.size()), &size);
    widest = std::max(widest, size.cx);
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(Window(), dc);
  // The widest text in pixels becomes the horizontal extent, e.g. rows of 180 and 420 pixels give
  // 420, so scrolling can reach the end of the longest row.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  // Starts the list at its first row, whatever the previous page had scrolled to.
  SendMessageA(list, LB_SETTOPINDEX, 0, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
}

// Writes the shown page's selections into state_ before the page changes; the final page has
// nothing to read.
void WizardWindow::ReadPageChoices() {
  RunChoices& choices = state_.choices;
  const HWND dialog = Window();
  if (page_ == kMethodPage) {
    // The first radio button wins, then Repair; with neither checked the method becomes Custom.
    if (IsChecked(dialog, DW_WIZARD_FIRST_CHOICE)) {
      choices.method = UninstallMethod::kAutomatic;
    } else if (IsChecked(dialog, DW_WIZARD_REPAIR_CHOICE)) {
      choices.method = UninstallMethod::kRepair;
    } else {
      choices.method = UninstallMethod::kCustom;
    }
  } else if (page_ == kRollbackPage) {
    choices.rollback = IsChecked(dialog, DW_WIZARD_FIRST_CHOICE);
  } else if (page_ >= kFirstListPage && page_ <= kLastListPage) {
    // Rows are asked for again in the order FillList added them, so list index i belongs to
    // rows[i]; LB_GETSEL gives a positive value only for a selected row, so 0 and errors store
    // false.
    const std::vector<PageRow> rows = RowsOfPage(page_, log_);
    const HWND list = Item(DW_WIZARD_LIST);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      *rows[i].choice = SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    }
  }
}

void WizardWindow::ShowProgressPage(int headingMessage) {
  for (const int id : {static_cast<int>(DW_WIZARD_PAGE_TEXT), static_cast<int>(DW_WIZARD_SECOND_TEXT)}) {
    ShowItem(id, false);
    EnableItem(id, false);
  }
  for (const int id : {static_cast<int>(DW_WIZARD_PROGRESS_HEADING), static_cast<int>(DW_WIZARD_PROGRESS_LINE)}) {
    ShowItem(id, true);
    EnableItem(id, true);
  }
  SetItemText(DW_WIZARD_PROGRESS_HEADING, FillMessage(MessageText(headingMessage), {log_.title}));
  EnableItem(DW_WIZARD_NEXT, false);
  EnableItem(DW_WIZARD_BACK, false);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // Slot i loads icon id DW_FIRST_ANIMATION_ICON + i, e.g. slot 3 takes the fourth id; filled
  // slots are kept, so a second call loads nothing new.
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    if (!icons_[i]) {
      icons_[i] = LoadIconA(instance, MAKEINTRESOURCEA(DW_FIRST_ANIMATION_ICON + static_cast<int>(i)));
    }
  }
  progress_.ShowText(std::nullopt);
  // From here on OnPaint draws the animation and the bar, OnTimer repaints the animation area, and
  // AskToCancel pauses the timer.
  state_.results.RemovalStarted = true;
  // Erases the whole client area so that the next paint covers the changed controls together with
  // the bar.
  InvalidateRect(Window(), nullptr, TRUE);
}

// The frame advances from the first tick, but the animation area is repainted only once the
// removal has started.
void WizardWindow::OnTimer(UINT_PTR id) {
  if (id != kAnimationTimerId) return;
  frame_ = NextAnimationFrame(frame_);
  if (!state_.results.RemovalStarted) return;
  // FALSE skips erasing that rectangle; UpdateWindow then paints it at once instead of waiting for
  // the message queue.
  InvalidateRect(Window(), &animation_, FALSE);
  UpdateWindow(Window());
}

// animating_ lets the timer start only once, on the first paint; AskToCancel stops and restarts
// the timer without touching this flag.
void WizardWindow::StartAnimation() {
  if (animating_) return;
  animating_ = true;
  SetTimer(Window(), kAnimationTimerId, kAnimationPeriod, nullptr);
}

// The banner and the etched lines are drawn on every paint, while the animation and the bar appear
// only after ShowProgressPage.
void WizardWindow::OnPaint(HDC dc) {
  StartAnimation();
  PaintBanner(dc);
  PaintEtchedLine(dc, lowerLine_);
  PaintEtchedLine(dc, bannerLine_);
  if (!state_.results.RemovalStarted) return;
  PaintAnimation(dc);
  PaintProgressBar(dc);
}

// Only the page title gets a transparent background and a hollow brush, so the banner behind it
// shows through; other statics get nullptr.
HBRUSH WizardWindow::OnStaticColour(HDC dc, HWND control) {
  if (GetDlgCtrlID(control) != DW_WIZARD_PAGE_TITLE) return nullptr;
  SetBkMode(dc, TRANSPARENT);
  // Uses the brush from the resources when one was given, otherwise the stock hollow brush.
  return resources_.hollowBrush ? resources_.hollowBrush : static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

}  // namespace dellwyn
