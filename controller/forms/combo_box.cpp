/*
 * Wraps a drop-down list combo box by sending CB_ messages to its handle to read and change the
 * items and selection. A selection change reflected from the parent fires OnChange. Typed
 * characters pass through OnKeyPress first, which may alter or swallow them.
 */
#include "combo_box.h"

namespace forms {
namespace {
// The control's height including its opened list, so this sets how far the list drops below the
// box.
const int kDropDownHeight = 220;
}

ComboBox::ComboBox(Window& parent, std::string name, int left, int top, int width)
    : Control(parent, std::move(name), Bounds{left, top, width, kDropDownHeight},
              {"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP}) {}

void ComboBox::Add(const std::string& item) {
  SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void ComboBox::Clear() { SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }

int ComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

std::string ComboBox::Item(int index) const {
  const LRESULT length = SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // An index out of range gives CB_ERR as length, and the item then reads as an empty string.
  if (length == CB_ERR) return "";
  // One byte extra for the terminator that CB_GETLBTEXT writes; for an item "Ab" the buffer is 3
  // bytes, then the resize trims it to 2.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void ComboBox::SetItemIndex(int index) { SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

std::string ComboBox::SelectedText() const {
  const int index = ItemIndex();
  return index < 0 ? std::string() : Item(index);
}

bool ComboBox::HandleReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    Fire(OnChange);
    result = 0;
    return true;
  }
  return false;
}

bool ComboBox::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  // Only a WM_CHAR that the handler cleared is kept from the control; all other messages get
  // default handling.
  if (message != WM_CHAR || !KeyPressSwallowed(OnKeyPress, wParam)) return false;
  result = 0;
  return true;
}

}  // namespace forms
