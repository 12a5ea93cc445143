#include "message_dlg.h"

#include <windows.h>

#include <vector>

namespace forms {
namespace {

const int kMargin = 12;
const int kButtonWidth = 75;
const int kButtonHeight = 25;
const int kIconSize = 32;

struct DialogContent {
  std::string text;
  DialogKind kind;
  HFONT font;
};

HFONT DialogFont() {
  static HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
  return font;
}

HWND AddChild(HWND dialog, const char* className, const char* text, DWORD style, int x, int y, int w, int h, int id,
              HFONT font) {
  HWND child = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// Lays the dialog out around its text: icon at the left, text beside it, the button
// centred below.
void Layout(HWND dialog, const DialogContent& content) {
  SetWindowTextA(dialog, content.kind == DialogKind::Error ? "Error" : "Information");

  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, content.font);
  RECT textRect = {0, 0, 400, 0};
  DrawTextA(dc, content.text.empty() ? " " : content.text.c_str(), -1, &textRect,
            DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  const int textLeft = kMargin + kIconSize + kMargin;
  const int textWidth = textRect.right - textRect.left;
  const int textHeight = textRect.bottom - textRect.top;
  const int contentHeight = textHeight > kIconSize ? textHeight : kIconSize;
  int clientWidth = textLeft + textWidth + kMargin;
  if (clientWidth < kButtonWidth + 2 * kMargin) clientWidth = kButtonWidth + 2 * kMargin;
  const int buttonTop = kMargin + contentHeight + kMargin;
  const int clientHeight = buttonTop + kButtonHeight + kMargin;

  HWND icon = AddChild(dialog, "STATIC", "", SS_ICON, kMargin, kMargin, kIconSize, kIconSize, -1, content.font);
  SendMessageA(icon, STM_SETICON,
               reinterpret_cast<WPARAM>(LoadIconA(nullptr, content.kind == DialogKind::Error ? IDI_HAND : IDI_ASTERISK)),
               0);
  AddChild(dialog, "STATIC", content.text.c_str(), SS_LEFT | SS_NOPREFIX,
           textLeft, kMargin + (contentHeight - textHeight) / 2, textWidth, textHeight, -1, content.font);
  HWND yes = AddChild(dialog, "BUTTON", "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, (clientWidth - kButtonWidth) / 2,
                      buttonTop, kButtonWidth, kButtonHeight, IDYES, content.font);

  RECT outer = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
  SetFocus(yes);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Layout(dialog, *reinterpret_cast<const DialogContent*>(lParam));
      MessageBeep(reinterpret_cast<const DialogContent*>(lParam)->kind == DialogKind::Error ? MB_ICONHAND
                                                                                              : MB_ICONASTERISK);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDOK) {
        EndDialog(dialog, IDYES);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// An empty dialog template: the controls are laid out at run time around the text.
std::vector<WORD> EmptyTemplate() {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
  auto* dialog = reinterpret_cast<DLGTEMPLATE*>(words.data());
  dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog->cx = 100;
  dialog->cy = 50;
  return words;  // menu, class and title are all empty
}

}  // namespace

int MessageDlgYes(const std::string& text, DialogKind kind) {
  DialogContent content{text, kind, DialogFont()};
  std::vector<WORD> dialogTemplate = EmptyTemplate();
  return static_cast<int>(DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                                  reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()),
                                                  GetActiveWindow(), DialogProc, reinterpret_cast<LPARAM>(&content)));
}

}  // namespace forms
