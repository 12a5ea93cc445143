/*
 * Drives Dellwyn's wizard from another process by sending it window messages. SendTo waits up to
 * ten seconds for each answer and gives up on a hung window. Title and Rows read the page, while
 * Choose and Press act on it. Next counts the page as changed once its title differs. SelectRows
 * first checks the shown rows against the expected ones and then selects only the rows marked
 * selected.
 */
#include "wizard_driver_win32.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "../../support/window_text.h"

namespace dellwyn::testing {
namespace {

constexpr UINT kAnswerTime = 10000;

LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  // -1 stands for no answer. For LB_GETCOUNT it makes Rows read no row at all.
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerTime, &result)) return -1;
  return static_cast<LRESULT>(result);
}

}  // namespace

std::string WizardDriver::Title() const {
  return testing_support::WindowText(GetDlgItem(wizard_, DW_WIZARD_PAGE_TITLE));
}

std::vector<std::string> WizardDriver::Rows() const {
  // Wide messages: Wine hands a row of another process's list over correctly only in that form
  // (the ANSI request crashed the asking process).
  const HWND list = GetDlgItem(wizard_, DW_WIZARD_LIST);
  std::vector<std::string> rows;
  const LRESULT count = SendTo(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0, SMTO_ABORTIFHUNG, kAnswerTime,
                             &length) ||
        static_cast<LRESULT>(length) < 0) {
      rows.push_back("(row " + std::to_string(i) + " cannot be read)");
      continue;
    }
    // Leaves room for the terminating zero that LB_GETTEXT writes after the text.
    std::wstring row(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()),
                        SMTO_ABORTIFHUNG, kAnswerTime, &copied);
    // The row is cut at its first zero, so a shorter or failed copy leaves no trailing zeros in
    // the text.
    row.resize(wcsnlen(row.c_str(), row.size()));
    // Two bytes per wide character plus one leave room for a double-byte code page; a failed
    // conversion (bytes 0) gives an empty row.
    std::string text(row.size() * 2 + 1, '\0');
    const int bytes = WideCharToMultiByte(CP_ACP, 0, row.c_str(), static_cast<int>(row.size()), text.data(),
                                          static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
    rows.push_back(text);
  }
  return rows;
}

void WizardDriver::Press(int id) const {
  SendTo(wizard_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(wizard_, id)));
}

void WizardDriver::Choose(int radio) {
  for (const int id : {DW_WIZARD_FIRST_CHOICE, DW_WIZARD_SECOND_CHOICE, DW_WIZARD_REPAIR_CHOICE}) {
    SendTo(GetDlgItem(wizard_, id), BM_SETCHECK, id == radio ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

bool WizardDriver::Next() {
  const std::string before = Title();
  Press(DW_WIZARD_NEXT);
  // The page changes while the wizard handles the button; allow for a slow machine all the same.
  for (int i = 0; i < 500; ++i) {
    if (Title() != before) return true;
    Sleep(20);
  }
  return false;
}

void WizardDriver::Finish() { Press(DW_WIZARD_NEXT); }

void WizardDriver::SelectRows(const std::vector<PageRow>& rows) {
  std::vector<std::string> expected;
  for (const PageRow& row : rows) expected.push_back(row.text);
  const std::vector<std::string> shown = Rows();
  EXPECT_EQ(expected, shown) << "the rows of the page " << Title();
  const HWND list = GetDlgItem(wizard_, DW_WIZARD_LIST);
  // Clearing every selection first makes the unmarked rows end up unselected, whatever the page
  // started with.
  Press(DW_WIZARD_SELECT_NONE);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (const PageRow& row : rows) {
      // Rows are matched by their text, not their place, so a text shown twice is selected at each
      // of its places.
      if (row.selected && row.text == shown[i]) SendTo(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    }
  }
}

}  // namespace dellwyn::testing
