#include "Image.h"

#include <objbase.h>
#include <wincodec.h>

#include <stdexcept>

#include "Form.h"

namespace palvero {
namespace {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw std::runtime_error(std::string("Cannot decode the picture: ") + what);
}

}  // namespace

TImage::TImage(TForm& form, int left, int top, int resourceId) : left_(left), top_(top) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  if (!data) throw std::runtime_error("The picture is missing from the program");
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  const DWORD size = SizeofResource(module, info);

  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())),
        "no imaging factory");
  ComPtr<IWICStream> stream;
  Check(factory->CreateStream(stream.Out()), "stream");
  Check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), size), "stream");
  ComPtr<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                         decoder.Out()),
        "decoder");
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.Out()), "frame");
  ComPtr<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(converter.Out()), "converter");
  Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom),
        "conversion");
  UINT width = 0, height = 0;
  Check(converter->GetSize(&width, &height), "size");

  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = static_cast<LONG>(width);
  bmi.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.Reset(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_) throw std::runtime_error("Cannot create the picture's bitmap");
  Check(converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits)),
        "pixels");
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
