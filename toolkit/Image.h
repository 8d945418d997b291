#pragma once
// A picture with an alpha channel, a premultiplied bitmap resource painted
// by its form (it is not a window of its own).
#include <windows.h>

#include "toolkit/GuiHandles.h"

namespace palvero {

class TForm;

class TImage {
 public:
  // Sized to the picture, at left/top of the form's client area. The form
  // paints it until it dies.
  TImage(TForm& form, int left, int top, int resourceId);
  ~TImage();
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;

  RECT Bounds() const { return {left_, top_, left_ + width_, top_ + height_}; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Paints the part of the picture inside area (client coordinates of dc).
  void Paint(HDC dc, const RECT& area) const;

 private:
  TForm& form_;
  int left_, top_, width_ = 0, height_ = 0;
  BitmapHandle bitmap_;  // 32-bit premultiplied BGRA
};

}  // namespace palvero
