// A picture from the program's resources, at its own size or stretched to the control.
#pragma once

#include "control.h"

namespace forms {

class Image : public Control {
 public:
  // With stretch off the control takes the picture's size.
  Image(Window& parent, std::string name, const Bounds& bounds, const char* bitmapResource, bool stretch);
  ~Image() override;
  SIZE PictureSize() const;

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  HBITMAP bitmap_ = nullptr;
  bool stretch_;
};

}  // namespace forms
