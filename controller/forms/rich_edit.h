// A rich-text editor. Its text is read the way the editor reports it: a line break is CR LF
// and counts as two characters. The text comes in the ANSI code page, where a character may
// take two bytes; TextLength counts characters.
//
// Tab belongs to the form: it moves the focus, and the editor takes no TAB character from the
// keyboard, neither from Tab nor from Ctrl+I. Text put in by code or pasted keeps its tabs.
#pragma once

#include <functional>
#include <string>

#include "control.h"

namespace forms {

class PopupMenu;

class RichEdit : public Control {
 public:
  RichEdit(Window& parent, std::string name, const Bounds& bounds);

  std::string Text() const;
  int TextLength() const;
  void SetText(const std::string& text);

  // Attributes of what is typed or inserted next at the selection, and the defaults.
  // SetSelAttributes sets the colour and bold (clearing other styles); SetSelColor only the
  // colour.
  void SetSelAttributes(COLORREF color, bool bold);
  void SetSelColor(COLORREF color);
  void SetDefAttributes(COLORREF color, bool bold);
  COLORREF SelColor() const;
  bool SelBold() const;

  void ReplaceSelection(const std::string& text);
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  void SetPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }

  std::function<void()> OnChange;
  std::function<void(char& key)> OnKeyPress;
  std::function<void(WORD& key, ShiftState shift)> OnKeyDown;

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  PopupMenu* popupMenu_ = nullptr;
};

}  // namespace forms
