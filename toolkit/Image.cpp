#include "Image.h"

#include <cstring>
#include <stdexcept>

#include "Form.h"

namespace palvero {

// The resource is a packed DIB: a BITMAPINFOHEADER (top-down, 32 bits, BI_RGB)
// and the pixels in premultiplied BGRA, ready for AlphaBlend.
TImage::TImage(TForm& form, int left, int top, int resourceId) : left_(left), top_(top) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  if (!data) throw std::runtime_error("The picture is missing from the program");
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  const DWORD size = SizeofResource(module, info);

  BITMAPINFO bmi{};
  if (!bytes || size < sizeof bmi.bmiHeader) throw std::runtime_error("The picture is damaged");
  std::memcpy(&bmi.bmiHeader, bytes, sizeof bmi.bmiHeader);
  const BITMAPINFOHEADER& header = bmi.bmiHeader;
  const long long width = header.biWidth, height = -static_cast<long long>(header.biHeight);
  if (header.biSize != sizeof header || header.biBitCount != 32 || header.biCompression != BI_RGB ||
      width <= 0 || height <= 0 || size - sizeof header < static_cast<unsigned long long>(width * height * 4))
    throw std::runtime_error("The picture is damaged");

  void* bits = nullptr;
  bitmap_.Reset(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_) throw std::runtime_error("Cannot create the picture's bitmap");
  std::memcpy(bits, bytes + sizeof header, static_cast<size_t>(width * height * 4));
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  form.AddGraphic(*this);
}

void TImage::Paint(HDC dc, const RECT& area) const {
  RECT part{};
  const RECT bounds = Bounds();
  if (!IntersectRect(&part, &bounds, &area)) return;
  MemoryDc memory(CreateCompatibleDC(dc));
  SelectedObject selected(memory.Get(), bitmap_.Get());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, memory.Get(),
             part.left - left_, part.top - top_, part.right - part.left, part.bottom - part.top,
             blend);
}

}  // namespace palvero
