// The real wizard dialog in this process, and a log with a record of every kind.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "wizard/startup/dellwyn_run_win32.h"
#include "log/core/install_log.h"
#include "wizard/resources/resource_ids.h"
#include "wizard/windows/core/wizard_pages.h"
#include "wizard/windows/wizard_win32.h"

namespace dellwyn {

// Two private files, a system file marked "Non-System File:" and one that is not, and one
// record of each other kind; backups and a repair source.
inline InstallLog LogWithEveryKind() {
  // Each list page, 1 to 10, gets at least one row, so a custom walk visits them all. The second
  // system file is marked selected, so the system files page opens with its second row selected.
  // anyBackup makes an automatic run go through the rollback page, and repairPossible shows the
  // repair choice.
  InstallLog log;
  log.title = "Demo Writer";
  log.anyBackup = true;
  log.repairPossible = true;
  log.files.resize(2);
  log.files[0].path = "C:\\Program Files\\Demo Writer\\DW.EXE";
  log.files[1].path = "C:\\Program Files\\Demo Writer\\DW.HLP";
  log.systemFiles.resize(2);
  log.systemFiles[0].path = "C:\\WINDOWS\\SYSTEM32\\DWSHARED.DLL";
  log.systemFiles[1].path = "C:\\WINDOWS\\SYSTEM32\\DWPRIVATE.DLL";
  log.systemFiles[1].selected = true;  // "Non-System File:"
  log.dirs.push_back({"C:\\Program Files\\Demo Writer\\Samples\\"});
  log.iniFiles.push_back({"C:\\WINDOWS\\DW.INI"});
  log.iniEntries.push_back({"F", "S", "A", "1", "1"});
  log.regValues.push_back({"Software\\Demo Writer", "", "2", 2});
  log.regValues.push_back({"Software\\Demo Writer", "Path", "2", 2});
  log.regTrees.push_back({"Software\\Demo Writer\\Recent", 1});
  RegOldValueItem changed;
  changed.key = "Software\\Classes\\.txt";
  changed.valueName = "Content Type";
  changed.originalData = {"text/plain"};
  log.regOldValues.push_back(changed);
  log.icons.push_back({"Demo Writer", "Demo Writer Help", "C:\\DW.HLP"});
  log.subsystemName = "BDE";
  log.executes.push_back({"C:\\Program Files\\Demo Writer\\CLEANUP.EXE", "Clean up"});
  log.services.push_back({"DemoWriterSpooler"});
  return log;
}

// Lets the windows paint what they have been asked to.
inline void Settle() {
  MSG message;
  // Five rounds of emptying the queue and sleeping 20 ms, about 100 ms in all, so messages posted
  // while others are handled get their turn too.
  for (int round = 0; round < 5; ++round) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(20);
  }
}

// run_ gives the wizard its dialogs, state and progress, and tests read run_.state after pressing
// buttons. TearDown destroys the wizard, and so its window, before the fixture's members go.
class WizardWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { wizard_.reset(); }

  // The log is passed on by reference and tests read its flags after pressing, so it must outlive
  // the wizard. To open a second time, a test resets wizard_ first.
  void Open(InstallLog& log, int firstPage = kMethodPage) {
    wizard_ = std::make_unique<WizardWindow>(log, resources_, run_.Dialogs(), run_.state, run_.progress, firstPage);
    window_ = wizard_->CreateModeless(nullptr);
    ASSERT_NE(nullptr, window_);
    run_.windows.wizard = window_;
  }

  // SendMessageA is synchronous, so the wizard has handled the click, and may have changed page,
  // by the time Press returns.
  void Press(int id) {
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window_, id)));
  }
  // Sets the three radio buttons directly, with no click sent, so the wizard sees the choice only
  // when it reads the buttons, as on Next.
  void Choose(int radio) {
    for (const int id : {DW_WIZARD_FIRST_CHOICE, DW_WIZARD_SECOND_CHOICE, DW_WIZARD_REPAIR_CHOICE}) CheckDlgButton(window_, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
  }

  // Text longer than 2047 characters is cut; a missing control gives an empty string.
  std::string Text(int id) const {
    char text[2048] = "";
    GetDlgItemTextA(window_, id, text, sizeof text);
    return text;
  }
  // The text of the child window whose text begins with `start` (for controls without an id).
  std::string TextStartingWith(const std::string& start) const {
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char text[256] = "";
      GetWindowTextA(child, text, sizeof text);
      if (std::string(text).rfind(start, 0) == 0) return text;
    }
    return {};
  }
  bool Shown(int id) const { return IsWindowVisible(GetDlgItem(window_, id)) != FALSE; }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(window_, id)) != FALSE; }
  bool Checked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }

  // The buffer has room for the terminating null; c_str() drops it and any bytes after it.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const HWND list = GetDlgItem(window_, DW_WIZARD_LIST);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::string row(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
      rows.push_back(row.c_str());
    }
    return rows;
  }
  std::vector<bool> Selected() const {
    std::vector<bool> selected;
    const HWND list = GetDlgItem(window_, DW_WIZARD_LIST);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // LB_GETSEL gives a positive value for a selected row, 0 for one not selected and LB_ERR,
    // which is negative, on error, so only > 0 counts.
    for (LRESULT i = 0; i < count; ++i) selected.push_back(SendMessageA(list, LB_GETSEL, i, 0) > 0);
    return selected;
  }
  void SelectRow(int index, bool selected) {
    // LB_SETSEL takes the flag in wParam and the row in lParam, the reverse of the order of this
    // method's arguments.
    SendMessageA(GetDlgItem(window_, DW_WIZARD_LIST), LB_SETSEL, selected ? TRUE : FALSE, index);
  }

  DellwynRun run_;
  // No handles, the caption "Uninstall" and the cancel question that
  // CancelAsksFirstAndOnlyYesCancels expects to see in its box.
  WizardResources resources_{nullptr, nullptr, "Uninstall", "Are you sure you want to cancel the uninstall?"};
  std::unique_ptr<WizardWindow> wizard_;
  HWND window_ = nullptr;
};

// A pixel as the screen shows it, at a point of `window`'s client area.
inline COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  const HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

}  // namespace dellwyn
