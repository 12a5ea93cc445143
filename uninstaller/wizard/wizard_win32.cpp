/*
 * Drives ItemDlg, the uninstaller's paged wizard dialog, over shared RunState and the install log.
 * OnInit prepares fixed labels, the caption and the drawing rectangles, then shows the first page.
 * Next and Back save the shown page's choices through ReadPageChoices before StepPage chooses
 * where to go, while GoToPage jumps without saving. ShowProgressPage converts the final page for
 * the removal and sets RemovalStarted, after which painting and the timer draw the animation and
 * the progress bar.
 */
#include "wizard_win32.h"

#include <algorithm>

#include "message_ids.h"
#include "message_text.h"
#include "window_drawing.h"
#include "windows_win32.h"

namespace dellwyn {
namespace {

void CheckButton(HWND dialog, int id, bool checked) {
  CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

// Keeps references and the starting page only; controls are touched first in OnInit.
ItemDlg::ItemDlg(InstallLog& log, const WizardResources& resources, const DialogContext& dialogs, RunState& state,
                 ProgressPage& progress, int firstPage)
    : Dialog(kWizardDialogId, dialogs),
      log_(log),
      resources_(resources),
      state_(state),
      progress_(progress),
      page_(firstPage) {}

// Destroys the animation icons that were loaded and nulls each slot; empty slots are skipped.
ItemDlg::~ItemDlg() {
  for (HICON& icon : icons_) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
}

// Placeholder rectangles are read after ShowPage but before the placeholders are hidden, since the
// dialog paints the bar and lines itself in those places.
bool ItemDlg::OnInit() {
  const HWND dialog = Window();
  if (const HFONT bold = BoldFont()) {
    SendMessageA(Item(kPageTitleId), WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
  }
  SetControlTexts({{kBackId, kBackButton},
                   {kCancelId, kCancelButton},
                   {kSelectAllId, kSelectAllButton},
                   {kSelectNoneId, kSelectNoneButton}});

  // Without a background window the caption stays empty; longer captions are cut to 1023
  // characters.
  char caption[1024] = "";
  if (resources_.main) GetWindowTextA(resources_.main, caption, sizeof caption);
  SetWindowTextA(dialog, caption);
  CentreOnScreen();

  if (page_ == kFinalPage && state_.switches.AutomaticRun) {
    // The removal starts without the user.
    ShowItem(kNextId, false);
    ShowItem(kBackId, false);
  }
  ShowPage();

  bar_ = ItemRect(kBarAreaId);
  // Pulls each edge in by one pixel, e.g. top 40 and bottom 60 become 41 and 59.
  InflateRect(&bar_, -1, -1);
  animation_ = ItemRect(kAnimationAreaId);
  lowerLine_ = ItemRect(kLowerLineId);
  bannerLine_ = ItemRect(kBannerLineId);
  // The page draws these itself.
  ShowItem(kBarAreaId, false);
  ShowItem(kLowerLineId, false);
  ShowItem(kBannerLineId, false);
  return false;  // ShowPage has put the focus on Next
}

// Ignores everything except BN_CLICKED notifications.
void ItemDlg::OnCommand(int code, int control) {
  if (code != BN_CLICKED) return;
  switch (control) {
    case kNextId:
      // On the final page Next acts as Finish: it sets finished_ and neither reads choices nor
      // steps.
      if (page_ == kFinalPage) {
        finished_ = true;
        return;
      }
      // The method has to be saved first, because StepPage reads state_.choice.RemovalMethod to
      // pick the next page.
      ReadPageChoices();
      page_ = StepPage(page_, StepDirection::Forward, state_.choice.RemovalMethod, log_);
      ShowPage();
      return;
    case kBackId:
      ReadPageChoices();
      page_ = StepPage(page_, StepDirection::Backward, state_.choice.RemovalMethod, log_);
      ShowPage();
      return;
    case kSelectAllId:
      SelectAllRows(true);
      return;
    case kSelectNoneId:
      SelectAllRows(false);
      return;
    case kCancelId:
      AskToCancel();
      return;
    default:
      return;
  }
}

// The animation timer pauses only during the removal, for as long as the question box is open.
void ItemDlg::AskToCancel() {
  const bool removing = state_.results.RemovalStarted;
  if (removing) KillTimer(Window(), kAnimationTimerId);
  if (MessageBoxA(Window(), resources_.cancelQuestion.c_str(), resources_.caption.c_str(), MB_YESNO) == IDYES) {
    RequestCancel();
    ShowWindow(Window(), SW_HIDE);
  }
  if (removing) SetTimer(Window(), kAnimationTimerId, kAnimationPeriod, nullptr);
}

// An index of -1 selects or clears every row of the list together.
void ItemDlg::SelectAllRows(bool selected) {
  SendMessageA(Item(kListId), LB_SETSEL, selected ? TRUE : FALSE, -1);
}

// Jumps straight to page without ReadPageChoices or StepPage, so the choices on the page being
// left are not saved.
void ItemDlg::GoToPage(int page) {
  page_ = page;
  ShowPage();
}

void ItemDlg::ShowPage() {
  // Labels the button Finish on the final page and Next on every other page.
  SetItemText(kNextId, MessageText(page_ == kFinalPage ? kFinishButton : kNextButton, 256));
  if (page_ == kMethodPage || page_ == kRollbackPage) {
    ShowChoicePage(page_);
  } else if (page_ == kFinalPage) {
    ShowFinalPage();
  } else {
    ShowListPage(page_);
  }
  // Puts the focus on Next each time a page is shown.
  SendMessageA(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kNextId)), TRUE);
  // The title is drawn over the banner: the banner behind it must be drawn again.
  const RECT title = ItemRect(kPageTitleId);
  RedrawWindow(Window(), &title, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void ItemDlg::ShowChoicePage(int page) {
  const RemovalChoice& choice = state_.choice;
  for (const int id : {static_cast<int>(kListId), static_cast<int>(kSelectAllId), static_cast<int>(kSelectNoneId)}) {
    ShowItem(id, false);
    EnableItem(id, false);
  }
  ShowItem(kFirstChoiceId, true);
  ShowItem(kSecondChoiceId, true);
  ShowItem(kSecondTextId, true);
  const PageTexts texts = TextsOfPage(page, choice.RemovalMethod);
  const HWND dialog = Window();
  if (page == kRollbackPage) {
    ShowItem(kRepairChoiceId, false);
    SetControlTexts({{kFirstChoiceId, kYesButton}, {kSecondChoiceId, kNoButton}});
    // When a launch icon number is set, neither Yes nor No starts checked, and an untouched page
    // reads back as no rollback.
    const bool launcherRun = state_.switches.LaunchIconNumber != 0;
    CheckButton(dialog, kFirstChoiceId, choice.RollbackRequested && !launcherRun);
    CheckButton(dialog, kSecondChoiceId, !choice.RollbackRequested && !launcherRun);
    CheckButton(dialog, kRepairChoiceId, false);
    SetItemText(kPageTextId, MessageText(texts.text));
    EnableItem(kBackId, true);
  } else {
    const UninstallMethod method = choice.RemovalMethod;
    SetControlTexts({{kFirstChoiceId, kAutomaticButton}, {kSecondChoiceId, kCustomButton}});
    // kNone displays as Automatic, so a state without a chosen method opens with the first option
    // checked.
    CheckButton(dialog, kFirstChoiceId, method == UninstallMethod::kAutomatic || method == UninstallMethod::kNone);
    CheckButton(dialog, kSecondChoiceId, method == UninstallMethod::kCustom);
    CheckButton(dialog, kRepairChoiceId, method == UninstallMethod::kRepair);
    // The repair option is shown only when the log says a repair is possible.
    if (log_.repairPossible) SetControlTexts({{kRepairChoiceId, kRepairButton}});
    ShowItem(kRepairChoiceId, log_.repairPossible);
    SetItemText(kPageTextId, FillMessage(MessageText(texts.text), {log_.title}));
    EnableItem(kBackId, false);
  }
  SetItemText(kSecondTextId, MessageText(texts.secondText));
  SetItemText(kPageTitleId, MessageText(texts.title));
}

void ItemDlg::ShowFinalPage() {
  for (const int id : {static_cast<int>(kListId), static_cast<int>(kSelectAllId), static_cast<int>(kSelectNoneId),
                       static_cast<int>(kFirstChoiceId), static_cast<int>(kSecondChoiceId),
                       static_cast<int>(kRepairChoiceId)}) {
    ShowItem(id, false);
  }
  ShowItem(kSecondTextId, true);
  const PageTexts texts = TextsOfPage(kFinalPage, state_.choice.RemovalMethod);
  SetItemText(kPageTextId, FillMessage(MessageText(texts.text), {log_.title}));
  SetItemText(kSecondTextId, MessageText(texts.secondText));
  SetItemText(kPageTitleId, MessageText(texts.title));
  // Back stays disabled when ConfirmOnly is set.
  EnableItem(kBackId, !state_.switches.ConfirmOnly);
}

void ItemDlg::ShowListPage(int page) {
  ShowItem(kRepairChoiceId, false);
  for (const int id : {static_cast<int>(kListId), static_cast<int>(kSelectAllId), static_cast<int>(kSelectNoneId)}) {
    ShowItem(id, true);
    EnableItem(id, true);
  }
  ShowItem(kFirstChoiceId, false);
  ShowItem(kSecondChoiceId, false);
  ShowItem(kSecondTextId, false);
  EnableItem(kBackId, true);
  const PageTexts texts = TextsOfPage(page, state_.choice.RemovalMethod);
  SetItemText(kPageTitleId, MessageText(texts.title));
  SetItemText(kPageTextId, MessageText(texts.text));
  FillList(page);
}

// Refills the list with the page's rows, selects those whose choice is set and sizes the
// horizontal scroll range from the widest row in the list's own font.
void ItemDlg::FillList(int page) {
  const HWND list = Item(kListId);
  if (!list) return;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Rows are measured in the font the list draws them with.
  const HDC dc = GetDC(Window());
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  LONG widest = 0;
  for (const PageRow& row : RowsOfPage(page, log_)) {
    const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
    // Rows that the list failed to add are skipped, so they are neither selected nor measured.
    if (index < 0) continue;
    if (*row.choice) SendMessageA(list, LB_SETSEL, TRUE, index);
    SIZE size{};
    GetTextExtentPoint32A(dc, row.text.c_str(), static_cast<int>(row.text.size()), &size);
    widest = std::max(widest, size.cx);
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(Window(), dc);
  // For rows 150 and 390 pixels wide the extent becomes 390, enough to scroll to the end of the
  // longest one.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  SendMessageA(list, LB_SETTOPINDEX, 0, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
}

// Radio buttons decide the method (first, then Repair, else Custom) or the rollback; list pages
// write each row's selection back through its choice pointer.
void ItemDlg::ReadPageChoices() {
  RemovalChoice& choice = state_.choice;
  const HWND dialog = Window();
  if (page_ == kMethodPage) {
    if (IsChecked(dialog, kFirstChoiceId)) {
      choice.RemovalMethod = UninstallMethod::kAutomatic;
    } else if (IsChecked(dialog, kRepairChoiceId)) {
      choice.RemovalMethod = UninstallMethod::kRepair;
    } else {
      choice.RemovalMethod = UninstallMethod::kCustom;
    }
  } else if (page_ == kRollbackPage) {
    choice.RollbackRequested = IsChecked(dialog, kFirstChoiceId);
  } else if (page_ >= kFirstListPage && page_ <= kLastListPage) {
    // Index i of the list must match rows[i], which holds while the rows come back in the order
    // FillList added them.
    const std::vector<PageRow> rows = RowsOfPage(page_, log_);
    const HWND list = Item(kListId);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      *rows[i].choice = SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    }
  }
}

void ItemDlg::ShowProgressPage(int headingMessage) {
  for (const int id : {static_cast<int>(kPageTextId), static_cast<int>(kSecondTextId)}) {
    ShowItem(id, false);
    EnableItem(id, false);
  }
  for (const int id : {static_cast<int>(kProgressHeadingId), static_cast<int>(kProgressLineId)}) {
    ShowItem(id, true);
    EnableItem(id, true);
  }
  SetItemText(kProgressHeadingId, FillMessage(MessageText(headingMessage), {log_.title}));
  EnableItem(kNextId, false);
  EnableItem(kBackId, false);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // Fills only the empty slots, slot i from id kFirstAnimationIconId + i, so repeated calls do not
  // reload icons.
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    if (!icons_[i]) {
      icons_[i] = LoadIconA(instance, MAKEINTRESOURCEA(kFirstAnimationIconId + static_cast<int>(i)));
    }
  }
  progress_.ShowText(std::nullopt);
  // Once set, OnPaint draws the animation and the bar, and AskToCancel pauses the timer around its
  // question.
  state_.results.RemovalStarted = true;
  InvalidateRect(Window(), nullptr, TRUE);
}

void ItemDlg::OnTimer(UINT_PTR id) {
  if (id != kAnimationTimerId) return;
  // Frames advance from the first tick, but only the animation rectangle is redrawn, and only
  // during the removal.
  frame_ = NextAnimationFrame(frame_);
  if (!state_.results.RemovalStarted) return;
  InvalidateRect(Window(), &animation_, FALSE);
  UpdateWindow(Window());
}

// The flag keeps the timer from being started again on later paints.
void ItemDlg::StartAnimation() {
  if (animating_) return;
  animating_ = true;
  SetTimer(Window(), kAnimationTimerId, kAnimationPeriod, nullptr);
}

// Static parts are drawn on every paint; the animation and the bar follow only after
// RemovalStarted is set.
void ItemDlg::OnPaint(HDC dc) {
  StartAnimation();
  PaintBanner(dc);
  PaintEtchedLine(dc, lowerLine_);
  PaintEtchedLine(dc, bannerLine_);
  if (!state_.results.RemovalStarted) return;
  PaintAnimation(dc);
  PaintProgressBar(dc);
}

// Gives the page title a transparent background so the banner drawn under it stays visible; other
// statics get nullptr.
HBRUSH ItemDlg::OnStaticColour(HDC dc, HWND control) {
  if (GetDlgCtrlID(control) != kPageTitleId) return nullptr;
  SetBkMode(dc, TRANSPARENT);
  return resources_.hollowBrush ? resources_.hollowBrush : static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

}  // namespace dellwyn
