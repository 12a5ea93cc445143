#include "mask_edit.h"

#include <windowsx.h>

namespace forms {
namespace {

ShiftState ShiftFromMouse(WPARAM flags) {
  ShiftState state = CurrentShiftState();
  state.shift = (flags & MK_SHIFT) != 0;
  state.ctrl = (flags & MK_CONTROL) != 0;
  return state;
}

}  // namespace

MaskEdit::MaskEdit(Window& parent, std::string name, const Bounds& bounds, const std::string& editMask)
    : Control(parent, std::move(name), bounds, {"EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE}) {
  const std::size_t firstSemicolon = editMask.find(';');
  std::string pattern = editMask.substr(0, firstSemicolon);
  if (!pattern.empty() && pattern[0] == '!') pattern.erase(0, 1);  // blank trimming: no effect on editing
  pattern_ = pattern;
  const std::size_t secondSemicolon =
      firstSemicolon == std::string::npos ? std::string::npos : editMask.find(';', firstSemicolon + 1);
  if (secondSemicolon != std::string::npos && secondSemicolon + 1 < editMask.size()) {
    blank_ = editMask[secondSemicolon + 1];
  }
  std::string empty;
  for (std::size_t i = 0; i < pattern_.size(); ++i) empty += IsLiteral(static_cast<int>(i)) ? pattern_[i] : blank_;
  SendMessageA(Handle(), EM_SETLIMITTEXT, pattern_.size(), 0);
  SetText(empty);
}

bool MaskEdit::IsLiteral(int position) const {
  const char m = pattern_[static_cast<std::size_t>(position)];
  return m != '0' && m != '9';
}

bool MaskEdit::Accepts(int position, char key) const {
  const char m = pattern_[static_cast<std::size_t>(position)];
  if (m == '0') return key >= '0' && key <= '9';
  if (m == '9') return (key >= '0' && key <= '9') || key == ' ';
  return false;
}

int MaskEdit::SelStart() const {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int MaskEdit::SelLength() const {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void MaskEdit::SetSelStart(int start) { SendMessageA(Handle(), EM_SETSEL, start, start); }

void MaskEdit::SetSelLength(int length) {
  const int start = SelStart();
  SendMessageA(Handle(), EM_SETSEL, start, start + length);
}

void MaskEdit::TypeCharacter(char key) {
  std::string text = Text();
  text.resize(pattern_.size(), blank_);
  int position = SelStart();
  while (position < static_cast<int>(pattern_.size()) && IsLiteral(position)) ++position;
  if (position >= static_cast<int>(pattern_.size()) || !Accepts(position, key)) {
    MessageBeep(MB_OK);
    return;
  }
  text[static_cast<std::size_t>(position)] = key;
  ++position;
  while (position < static_cast<int>(pattern_.size()) && IsLiteral(position)) ++position;
  SetText(text);
  SendMessageA(Handle(), EM_SETSEL, position, position);
}

void MaskEdit::Erase(bool backwards) {
  std::string text = Text();
  text.resize(pattern_.size(), blank_);
  int start = SelStart();
  int length = SelLength();
  if (length == 0) {
    if (backwards) {
      do {
        --start;
      } while (start >= 0 && IsLiteral(start));
      if (start < 0) return;
    }
    length = 1;
  }
  for (int i = start; i < start + length && i < static_cast<int>(pattern_.size()); ++i) {
    if (!IsLiteral(i)) text[static_cast<std::size_t>(i)] = blank_;
  }
  SetText(text);
  SendMessageA(Handle(), EM_SETSEL, start, start);
}

// The field handles the click first (placing the caret, extending the selection), then the
// handler sees where the caret is.
bool MaskEdit::MouseEvent(const MouseHandler& handler, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT& result) {
  if (!handler) return false;
  result = CallDefault(message, wParam, lParam);
  const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
  const MouseButton button = left ? MouseButton::Left : MouseButton::Right;
  Fire([&] { handler(button, ShiftFromMouse(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); });
  return true;
}

bool MaskEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CHAR: {
      const char key = static_cast<char>(wParam);
      if (key == '\b') {
        Erase(true);
      } else if (static_cast<unsigned char>(key) >= 32) {
        TypeCharacter(key);
      }
      result = 0;
      return true;  // the mask decides; the edit control never sees raw characters
    }
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) {
        Erase(false);
        result = 0;
        return true;
      }
      return false;
    case WM_KEYUP: {
      if (!OnKeyUp) return false;
      WORD key = static_cast<WORD>(wParam);
      Fire([&] { OnKeyUp(key, CurrentShiftState()); });
      return false;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return MouseEvent(OnMouseDown, message, wParam, lParam, result);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      return MouseEvent(OnMouseUp, message, wParam, lParam, result);
    case WM_PASTE:
    case WM_CUT:
      result = 0;
      return true;  // pasted text could break the mask
    default:
      return false;
  }
}

}  // namespace forms
