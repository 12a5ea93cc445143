// A picture from the program's resources, at its own size or stretched to the control.
#pragma once

#include <functional>

#include "control.h"

namespace forms {

enum class ImageFit {
  AutoSize,  // the control takes the picture's size
  Stretch,   // the picture fills the control
  TopLeft,   // natural size at the control's top-left corner
};

class Image : public Control {
 public:
  Image(Window& parent, std::string name, const Bounds& bounds, const char* bitmapResource, ImageFit fit);
  ~Image() override;
  SIZE PictureSize() const;

  // Draws on the picture itself (in memory; nothing is saved), then shows the result.
  void DrawOnPicture(const std::function<void(HDC)>& draw);
  // The colour of one pixel of the picture, for checks.
  COLORREF PictureColor(int x, int y) const;

  // Any mouse button released over the picture; x and y from its top-left corner.
  std::function<void(MouseButton button, ShiftState shift, int x, int y)> OnMouseUp;

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  HBITMAP bitmap_ = nullptr;
  ImageFit fit_;
};

}  // namespace forms
