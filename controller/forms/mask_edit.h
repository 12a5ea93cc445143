// An edit field with an input mask such as "!90:00:00;1; ": "0" a required digit, "9" an
// optional digit, any other character a literal kept in the text; after the first ";" the
// literals-saved flag, after the second the blank character. Typing overwrites, skips the
// literals and refuses what the mask does not allow.
#pragma once

#include <functional>
#include <string>

#include "control.h"

namespace forms {

class MaskEdit : public Control {
 public:
  MaskEdit(Window& parent, std::string name, const Bounds& bounds, const std::string& editMask);

  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int start);
  void SetSelLength(int length);

  using MouseHandler = std::function<void(MouseButton button, ShiftState shift, int x, int y)>;
  std::function<void(WORD& key, ShiftState shift)> OnKeyUp;
  MouseHandler OnMouseDown;
  MouseHandler OnMouseUp;

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  bool IsLiteral(int position) const;
  bool Accepts(int position, char key) const;
  void TypeCharacter(char key);
  void Erase(bool backwards);
  bool MouseEvent(const MouseHandler& handler, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  std::string pattern_;  // one mask character per text position
  char blank_ = ' ';
};

}  // namespace forms
