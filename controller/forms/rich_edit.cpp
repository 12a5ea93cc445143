#include "rich_edit.h"

#include <richedit.h>

#include <stdexcept>

#include "main_menu.h"

namespace forms {
namespace {

CHARFORMAT2A CharFormat(COLORREF color, bool bold) {
  CHARFORMAT2A format;
  ZeroMemory(&format, sizeof format);
  format.cbSize = sizeof format;
  // Bold is the only style kept: italic, underline and strike-out are cleared.
  format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  format.crTextColor = color;
  format.dwEffects = bold ? CFE_BOLD : 0;
  return format;
}

// Whether the key a dialog code is asked for is Tab (Shift+Tab included).
bool IsTabKey(const MSG* key) {
  return key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) && key->wParam == VK_TAB;
}

}  // namespace

RichEdit::RichEdit(Window& parent, std::string name, const Bounds& bounds)
    : Control(parent, std::move(name), bounds,
              {RICHEDIT_CLASSA, "",
               WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL | WS_TABSTOP,
               WS_EX_CLIENTEDGE}) {
  SendMessageA(Handle(), EM_SETEVENTMASK, 0, ENM_CHANGE);
  SendMessageA(Handle(), EM_EXLIMITTEXT, 0, 0x7FFFFFFE);  // the program sets its own limits
}

// The buffer is sized in bytes: in a double-byte code page a character takes one or two, and a
// buffer sized in characters would lose the tail of the text. The size the editor states is
// only an estimate on some systems, so a buffer that comes back full (or, where the system
// refuses a short buffer, empty) is taken again twice as large.
std::string RichEdit::Text() const {
  const int characters = TextLength();
  if (characters <= 0) return std::string();
  // No code page takes more than four bytes a character.
  const std::size_t most = 4 * (static_cast<std::size_t>(characters) + 2);
  GETTEXTLENGTHEX bytesAsked = {GTL_USECRLF | GTL_PRECISE | GTL_NUMBYTES, CP_ACP};
  const LRESULT bytes = SendMessageA(Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&bytesAsked), 0);
  std::size_t size = static_cast<std::size_t>(bytes > 0 ? bytes : 0) + 2;  // the terminator and one to spare
  for (;;) {
    std::string text(size, '\0');
    GETTEXTEX request = {};
    request.cb = static_cast<DWORD>(text.size());
    request.flags = GT_USECRLF;
    request.codepage = CP_ACP;
    const LRESULT copied =
        SendMessageA(Handle(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(&text[0]));
    if (copied > 0 && static_cast<std::size_t>(copied) + 2 <= size) {
      text.resize(static_cast<std::size_t>(copied));
      return text;
    }
    if (size > most) throw std::runtime_error("The text of the message editor cannot be read");
    size *= 2;
  }
}

int RichEdit::TextLength() const {
  GETTEXTLENGTHEX request = {GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, CP_ACP};
  return static_cast<int>(SendMessageA(Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0));
}

void RichEdit::SetText(const std::string& text) { Window::SetText(text); }

void RichEdit::SetSelAttributes(COLORREF color, bool bold) {
  CHARFORMAT2A format = CharFormat(color, bold);
  SendMessageA(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void RichEdit::SetSelColor(COLORREF color) {
  CHARFORMAT2A format;
  ZeroMemory(&format, sizeof format);
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = color;
  SendMessageA(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void RichEdit::SetDefAttributes(COLORREF color, bool bold) {
  CHARFORMAT2A format = CharFormat(color, bold);
  SendMessageA(Handle(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

COLORREF RichEdit::SelColor() const {
  CHARFORMAT2A format;
  ZeroMemory(&format, sizeof format);
  format.cbSize = sizeof format;
  SendMessageA(Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return format.crTextColor;
}

bool RichEdit::SelBold() const {
  CHARFORMAT2A format;
  ZeroMemory(&format, sizeof format);
  format.cbSize = sizeof format;
  SendMessageA(Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return (format.dwEffects & CFE_BOLD) != 0;
}

void RichEdit::ReplaceSelection(const std::string& text) {
  SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void RichEdit::CutToClipboard() { SendMessageA(Handle(), WM_CUT, 0, 0); }
void RichEdit::CopyToClipboard() { SendMessageA(Handle(), WM_COPY, 0, 0); }
void RichEdit::PasteFromClipboard() { SendMessageA(Handle(), WM_PASTE, 0, 0); }

bool RichEdit::HandleReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    Fire(OnChange);
    result = 0;
    return true;
  }
  return false;
}

bool RichEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_GETDLGCODE:
      // Asked without the key: told of one, the rich edit takes itself to be in a dialog box
      // and from then on answers Escape by closing its parent window, which for an editor in
      // a group box or panel destroys that container with everything in it.
      result = CallDefault(message, wParam, 0) & ~DLGC_WANTTAB;
      if (IsTabKey(reinterpret_cast<const MSG*>(lParam))) result &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
      return true;
    case WM_CHAR:
      if (wParam == '\t') {  // Tab moves the focus instead; Ctrl+I makes this character too
        result = 0;
        return true;
      }
      result = KeyPressSwallowed(OnKeyPress, wParam) ? 0 : CallDefault(message, wParam, lParam);
      return true;
    case WM_KEYDOWN: {
      if (!OnKeyDown) return false;
      WORD key = static_cast<WORD>(wParam);
      Fire([&] { OnKeyDown(key, CurrentShiftState()); });
      if (key != 0) return false;
      result = 0;
      return true;
    }
    case WM_CONTEXTMENU: {
      if (!popupMenu_) return false;
      POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (lParam == -1) {  // from the keyboard: at the control's corner
        at = {0, 0};
        ClientToScreen(Handle(), &at);
      }
      popupMenu_->Popup(at.x, at.y, GetAncestor(Handle(), GA_ROOT));
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace forms
