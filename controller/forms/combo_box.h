// A drop-down list without typing.
#pragma once

#include <functional>
#include <string>

#include "control.h"

namespace forms {

class ComboBox : public Control {
 public:
  ComboBox(Window& parent, std::string name, int left, int top, int width);

  void Add(const std::string& item);
  void Clear();
  int Count() const;
  std::string Item(int index) const;
  int ItemIndex() const;  // -1 when nothing is selected
  void SetItemIndex(int index);
  std::string SelectedText() const;  // "" when nothing is selected

  std::function<void()> OnChange;           // the operator chose another item
  std::function<void(char& key)> OnKeyPress;  // set key to 0 to ignore it

 protected:
  bool HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace forms
