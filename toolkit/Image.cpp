/*
 * Loads a picture from an RCDATA resource into a 32-bit DIB section and alpha-blends it into its
 * form's DC. The constructor checks the header, makes the bitmap, expands the LZNT1 pixels
 * straight into it, and only then registers with the form. Any failure throws before that
 * registration, so the form never paints a half-made picture. The destructor unregisters the
 * picture.
 */
#include "Image.h"

#include <cstring>

#include "Form.h"
#include "base/Exceptions.h"

namespace palvero {
namespace {

// ntdll's expander of LZNT1 data; ntdll is in every process, so finding it
// loads nothing.
using DecompressFn = LONG(NTAPI*)(USHORT format, UCHAR* out, ULONG outSize, const UCHAR* in,
                                  ULONG inSize, ULONG* outFinal);
constexpr USHORT kFormatLznt1 = 2;  // COMPRESSION_FORMAT_LZNT1

DecompressFn FindDecompress() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll ? reinterpret_cast<DecompressFn>(
                     reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlDecompressBuffer")))
               : nullptr;
}

}  // namespace

// The resource is a BITMAPINFOHEADER (top-down, 32 bits, BI_RGB, biSizeImage
// the pixels' size) and then the pixels in premultiplied BGRA, ready for
// AlphaBlend, compressed as LZNT1 (resources/png-to-dib.py makes it).
TImage::TImage(TForm& form, int left, int top, int resourceId) : form_(form), left_(left), top_(top) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!info) {
    const DWORD error = GetLastError();
    throw EWin32Error("The picture is missing from the program", error);
  }
  HGLOBAL data = LoadResource(module, info);
  if (!data) {
    const DWORD error = GetLastError();
    throw EWin32Error("Unable to load the picture", error);
  }
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  const DWORD size = SizeofResource(module, info);

  BITMAPINFO bmi{};
  if (!bytes || size < sizeof bmi.bmiHeader) throw Exception("The picture is damaged");
  std::memcpy(&bmi.bmiHeader, bytes, sizeof bmi.bmiHeader);
  const BITMAPINFOHEADER& header = bmi.bmiHeader;
  // A top-down DIB stores a negative biHeight, so the height is its negation: a biHeight of -64
  // gives 64. A bottom-up picture ends up with a height of zero or less and is refused.
  const long long width = header.biWidth, height = -static_cast<long long>(header.biHeight);
  // The 4096 cap keeps width*height*4 inside a DWORD. A 32 by 64 picture must state a biSizeImage
  // of 8192, the exact room the decompressor fills.
  if (header.biSize != sizeof header || header.biBitCount != 32 || header.biCompression != BI_RGB ||
      width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
      header.biSizeImage != static_cast<DWORD>(width * height * 4))
    throw Exception("The picture is damaged");

  void* bits = nullptr;
  bitmap_.Reset(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_) {
    const DWORD error = GetLastError();
    throw EWin32Error("Unable to create the picture's bitmap", error);
  }
  // The function is looked up once, when the first picture is made. A null result makes every
  // picture fail as damaged.
  static const DecompressFn decompress = FindDecompress();
  ULONG expanded = 0;
  // A negative NTSTATUS means failure. A short result is refused too, so no part of the bitmap is
  // left unwritten.
  if (!decompress ||
      decompress(kFormatLznt1, static_cast<UCHAR*>(bits), header.biSizeImage, bytes + sizeof header,
                 size - static_cast<DWORD>(sizeof header), &expanded) < 0 ||
      expanded != header.biSizeImage)
    throw Exception("The picture is damaged");
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  form.AddGraphic(*this);
}

TImage::~TImage() { form_.RemoveGraphic(*this); }

void TImage::Paint(HDC dc, const RECT& area) const {
  RECT part{};
  const RECT bounds = Bounds();
  if (!IntersectRect(&part, &bounds, &area)) return;
  // selected is declared after memory, so it is destroyed first and the bitmap leaves the memory
  // DC before DeleteDC runs.
  MemoryDc memory(CreateCompatibleDC(dc));
  SelectedObject selected(memory.Get(), bitmap_.Get());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // part is in client coordinates, and subtracting the picture's origin gives the source point:
  // with the picture at left 10 and the area starting at 15, copying starts at column 5.
  // AC_SRC_ALPHA uses the per-pixel premultiplied alpha.
  GdiAlphaBlend(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, memory.Get(),
             part.left - left_, part.top - top_, part.right - part.left, part.bottom - part.top,
             blend);
}

}  // namespace palvero
