// What the window does at start, and what it leaves for later: the FTM-200
// selectors made on first use in their place, no window work that changes
// nothing, and the microphone picture exactly as its PNG decodes.
#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/WindowFixture.h"
#include "base/Utf.h"

namespace palvero::test {
namespace {

// Every message sent to a window of this thread while it lives.
class SentMessages {
 public:
  struct Message {
    HWND window;
    UINT message;
    UINT flags;  // WM_WINDOWPOSCHANGED: the move's SWP_ flags
    std::wstring windowClass;
  };
  SentMessages() {
    log_ = &messages_;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId());
  }
  ~SentMessages() {
    UnhookWindowsHookEx(hook_);
    log_ = nullptr;
  }
  SentMessages(const SentMessages&) = delete;
  SentMessages& operator=(const SentMessages&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  void Clear() { messages_.clear(); }
  int Count(HWND window, UINT message) const {
    int n = 0;
    for (const Message& m : messages_) n += m.window == window && m.message == message;
    return n;
  }
  const std::vector<Message>& All() const { return messages_; }

 private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && log_) {
      const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
      UINT flags = 0;
      if (sent->message == WM_WINDOWPOSCHANGED)
        flags = reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags;
      wchar_t name[64] = {};
      GetClassNameW(sent->hwnd, name, 64);
      log_->push_back({sent->hwnd, sent->message, flags, name});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline std::vector<Message>* log_ = nullptr;
  std::vector<Message> messages_;
  HHOOK hook_ = nullptr;
};

// The extent of a line of text in a font, as the window's own device context
// gives it.
SIZE TextExtent(HWND window, HFONT font, const std::wstring& text) {
  SIZE size{};
  HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size;
}

class Startup : public WindowTest {
 protected:
  // The form's controls in the order of its layout (its Tab order).
  std::vector<TControl*> InLayoutOrder() {
    TForm1& f = Form();
    return {&f.Button1, &f.Button4,  &f.Button3,   &f.Label1,  &f.ComboBox1, &f.ComboBox7,
            &f.Label2,  &f.ComboBox2, &f.ComboBox8, &f.Label9,  &f.ComboBox3, &f.ComboBox9,
            &f.Label10, &f.ComboBox4, &f.ComboBox10, &f.Label4, &f.Label6,    &f.Label5,
            &f.Label3};
  }
  // The names of the form's child windows in z-order (Tab order), of those that are controls.
  std::vector<std::string> ChildOrder() {
    std::vector<std::string> names;
    for (HWND child = GetWindow(Form().Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      for (TControl* c : InLayoutOrder())
        if (c->Handle() == child) names.push_back(c->Name());
    return names;
  }
  // The layout's order, but for the shown model's selector of each key,
  // which comes right after the key's label.
  std::vector<std::string> ExpectedOrder(bool withFtm200, TRadioModel shown = TRadioModel::FTM300) {
    std::vector<std::string> names;
    for (TControl* c : InLayoutOrder()) {
      const bool ftm200 = c->Name() == "ComboBox7" || c->Name() == "ComboBox8" ||
                          c->Name() == "ComboBox9" || c->Name() == "ComboBox10";
      if (withFtm200 || !ftm200) names.push_back(c->Name());
      if (ftm200 && withFtm200 && shown == TRadioModel::FTM200) std::swap(names[names.size() - 2], names.back());
    }
    return names;
  }
};

TEST_F(Startup, TheFtm200SelectorsAreMadeOnFirstUseInTheirPlace) {
  TForm1& f = Form();
  for (TComboBox* combo : f.Selectors(TRadioModel::FTM200)) EXPECT_EQ(combo->Handle(), nullptr) << combo->Name();
  EXPECT_EQ(ChildOrder(), ExpectedOrder(false));

  Choose(f.MenuItem13);
  std::vector<HWND> made;
  const int rows[] = {7, 0, 0, 0};
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(TRadioModel::FTM200);
  for (int k = 0; k < 4; ++k) {
    TComboBox& combo = *f.Selectors(TRadioModel::FTM200)[k];
    SCOPED_TRACE(combo.Name());
    ASSERT_NE(combo.Handle(), nullptr);
    made.push_back(combo.Handle());
    EXPECT_TRUE(IsWindowVisible(combo.Handle()));
    EXPECT_EQ(combo.ItemIndex(), rows[k]);
    EXPECT_EQ(WindowText(combo.Handle()), table.Name(rows[k]));
    EXPECT_EQ(combo.Count(), table.Count());
    const RECT r = combo.Bounds();
    EXPECT_EQ(r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 23);
    EXPECT_FALSE(IsWindowVisible(f.Selectors(TRadioModel::FTM300)[k]->Handle()));
  }
  // Each key's label, then its FTM-200 selector, then the hidden FTM-300 one.
  EXPECT_EQ(ChildOrder(), ExpectedOrder(true, TRadioModel::FTM200));

  // Back and forth again: the same windows, no new ones.
  Choose(f.MenuItem16);
  EXPECT_EQ(ChildOrder(), ExpectedOrder(true, TRadioModel::FTM300));
  Choose(f.MenuItem13);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f.Selectors(TRadioModel::FTM200)[k]->Handle(), made[k]);
  EXPECT_EQ(ChildOrder(), ExpectedOrder(true, TRadioModel::FTM200));
}

TEST_F(Startup, ASelectorWaitingForItsWindowAnswersAsItsWindowWill) {
  TComboBox& combo = Form().ComboBox9;
  ASSERT_EQ(combo.Handle(), nullptr);
  EXPECT_FALSE(combo.Visible());
  EXPECT_TRUE(combo.Enabled());
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(TRadioModel::FTM200);
  EXPECT_EQ(combo.Count(), table.Count());
  combo.SetItemIndex(21);
  EXPECT_EQ(combo.Text(), table.Name(21));
  combo.SetItemIndex(combo.Count());  // out of range: no row, as the native list does
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  combo.SetItemIndex(3);
  combo.SetVisible(false);  // still nothing to hide
  EXPECT_EQ(combo.Handle(), nullptr);

  combo.SetVisible(true);
  ASSERT_NE(combo.Handle(), nullptr);
  EXPECT_EQ(combo.ItemIndex(), 3);
  EXPECT_EQ(WindowText(combo.Handle()), combo.Item(3));
  // Made after ComboBox3 and before Label10, whatever else has a window.
  EXPECT_EQ(GetWindow(Form().ComboBox3.Handle(), GW_HWNDNEXT), combo.Handle());
  EXPECT_EQ(GetWindow(combo.Handle(), GW_HWNDNEXT), Form().Label10.Handle());
}

TEST_F(Startup, TheWindowIsFittedAndCentredInOneMoveAndLabelsAreSizedOnce) {
  SentMessages sent;
  ASSERT_TRUE(sent.Hooked());
  Restart();
  int formMoves = 0, labelMoves = 0;
  for (const SentMessages::Message& m : sent.All()) {
    if (m.message != WM_WINDOWPOSCHANGED) continue;
    const bool movedOrSized = (m.flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
    if (m.window == Form().Handle() && movedOrSized) ++formMoves;
    if (m.windowClass == L"Static" && movedOrSized) ++labelMoves;
  }
  EXPECT_EQ(formMoves, 1);
  EXPECT_EQ(labelMoves, 0) << "each label is made at the size of its text";

  RECT client{}, window{}, work{};
  GetClientRect(Form().Handle(), &client);
  GetWindowRect(Form().Handle(), &window);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(client.right, 379);
  EXPECT_EQ(client.bottom, 368);
  EXPECT_LE(std::abs((window.left - work.left) - (work.right - window.right)), 1);
  EXPECT_LE(std::abs((window.top - work.top) - (work.bottom - window.bottom)), 1);
  // The key labels: made in their own font, 18-pixel cells and bold, and
  // exactly the size of their text in it. How tall an 18-pixel cell comes out
  // is the face's own matter (Liberation Sans gives 17 under Wine, DejaVu 18).
  TForm1& f = Form();
  for (TLabel* label : {&f.Label1, &f.Label2, &f.Label9, &f.Label10}) {
    SCOPED_TRACE(label->Name());
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(label->Handle(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW asked{};
    ASSERT_EQ(GetObjectW(font, sizeof asked, &asked), static_cast<int>(sizeof asked));
    EXPECT_EQ(asked.lfHeight, 18);
    EXPECT_EQ(asked.lfWeight, FW_BOLD);
    const SIZE text = TextExtent(label->Handle(), font, Widen(label->Text()));
    EXPECT_GT(text.cx, 0);
    const RECT r = label->Bounds();
    EXPECT_EQ(r.right - r.left, text.cx);
    EXPECT_EQ(r.bottom - r.top, text.cy);
  }
}

// A user who made the system's texts larger (here a 12-point message font)
// still gets the texts the layout is made for: 8 points, or the height the
// layout gives, in one face. Set for this process's window and put back after.
class StartupWithLargerSystemText : public Startup {
 protected:
  void SetUp() override {
    saved_.cbSize = sizeof saved_;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof saved_, &saved_, 0));
    NONCLIENTMETRICSW larger = saved_;
    larger.lfMessageFont.lfHeight = -16;
    changed_ = SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof larger, &larger, 0);
    ASSERT_TRUE(changed_);
    Startup::SetUp();
  }
  void TearDown() override {
    Startup::TearDown();
    if (changed_) SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof saved_, &saved_, 0);
  }

 private:
  NONCLIENTMETRICSW saved_{};
  bool changed_ = false;
};

TEST_F(StartupWithLargerSystemText, TheTextsKeepTheLayoutsSizesInOneFace) {
  std::wstring face;
  for (TControl* c : InLayoutOrder()) {
    if (!c->Handle()) continue;  // the FTM-200 selectors wait for their first use
    SCOPED_TRACE(c->Name());
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(c->Handle(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW asked{};
    ASSERT_EQ(GetObjectW(font, sizeof asked, &asked), static_cast<int>(sizeof asked));
    EXPECT_EQ(asked.lfHeight, c->Font().Height ? c->Font().Height : -MulDiv(8, 96, 72));
    if (face.empty()) face = asked.lfFaceName;
    EXPECT_EQ(std::wstring(asked.lfFaceName), face);
  }
  // The status and size lines, sized to their 8-point text.
  const RECT size = Form().Label5.Bounds();
  const HFONT font = reinterpret_cast<HFONT>(SendMessageW(Form().Label5.Handle(), WM_GETFONT, 0, 0));
  EXPECT_EQ(size.bottom - size.top, TextExtent(Form().Label5.Handle(), font, Widen(Form().Label5.Text())).cy);
}

TEST_F(Startup, StoredDefaultsChangeNoCaptionAndAHiddenWindowsMenuBarIsNotRedrawn) {
  SentMessages sent;
  ASSERT_TRUE(sent.Hooked());
  // Stored FTM-300 and English, the defaults: the start sets nothing twice.
  PutValue(L"Model", REG_SZ, Utf16Bytes(L"menuitem16"));
  PutValue(L"Lang", REG_SZ, Utf16Bytes(L"EN"));
  Restart();
  TForm1& f = Form();
  for (TControl* c : std::initializer_list<TControl*>{&f.Button1, &f.Button4, &f.Button3, &f.Label5, &f.Label3})
    EXPECT_EQ(sent.Count(c->Handle(), WM_SETTEXT), 0) << c->Name();

  // A form not shown yet: its language changes without redrawing its bar.
  TForm1 hidden;
  sent.Clear();
  hidden.MenuItem9.Click();
  EXPECT_EQ(hidden.MenuItem1.Caption(), "&Plik");
  EXPECT_EQ(sent.Count(hidden.Handle(), WM_NCCALCSIZE), 0);
  // A shown one redraws it.
  sent.Clear();
  f.MenuItem9.Click();
  EXPECT_GT(sent.Count(f.Handle(), WM_NCCALCSIZE), 0);
  Form1 = &f;
}

TEST_F(Startup, SettingWhatAControlAlreadyShowsDoesNothing) {
  TForm1& f = Form();
  SentMessages sent;
  ASSERT_TRUE(sent.Hooked());
  struct Case {
    const char* what;
    std::function<void()> set;
    HWND window;
    UINT message;
    int count;
  };
  const Case cases[] = {
      {"the same text", [&] { f.Label5.SetText("File size: "); }, f.Label5.Handle(), WM_SETTEXT, 0},
      {"another text", [&] { f.Label5.SetText("File size: 1"); }, f.Label5.Handle(), WM_SETTEXT, 1},
      {"the same caption", [&] { f.Button1.SetText("Open file"); }, f.Button1.Handle(), WM_SETTEXT, 0},
      {"shown again", [&] { f.Button1.SetVisible(true); }, f.Button1.Handle(), WM_WINDOWPOSCHANGING, 0},
      {"hidden", [&] { f.Button1.SetVisible(false); }, f.Button1.Handle(), WM_WINDOWPOSCHANGING, 1},
      {"disabled again", [&] { f.Button4.SetEnabled(false); }, f.Button4.Handle(), WM_ENABLE, 0},
      {"enabled", [&] { f.Button4.SetEnabled(true); }, f.Button4.Handle(), WM_ENABLE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.Clear();
    c.set();
    EXPECT_EQ(sent.Count(c.window, c.message), c.count);
  }
}

// The picture, decoded from its PNG by the system's imaging component and
// drawn over the form's colour, as the program once drew it.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

struct Pixels {
  int width = 0, height = 0;
  std::vector<DWORD> bits;  // top-down BGRA
};

// A 32-bit top-down DIB section with a memory DC, filled with colour.
struct Canvas {
  Canvas(int w, int h, COLORREF colour) : dc(CreateCompatibleDC(nullptr)), width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Pixels Take() const {
    GdiFlush();
    const auto* p = static_cast<const DWORD*>(bits);
    return {width, height, std::vector<DWORD>(p, p + width * height)};
  }
  HDC dc;
  int width, height;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
};

Pixels ExpectedPicture(COLORREF background) {
  Pixels none;
  const std::vector<std::uint8_t> png = ReadFileBytes(PALVERO_MICROPHONE_PNG);
  if (png.empty() || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return none;
  struct Uninit {
    ~Uninit() { CoUninitialize(); }
  } uninit;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> converted;
  UINT width = 0, height = 0;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory))))
    return none;
  stream.p = SHCreateMemStream(png.data(), static_cast<UINT>(png.size()));
  if (!stream.p || FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnLoad, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.p, &converted)) ||
      FAILED(converted->GetSize(&width, &height)))
    return none;
  Canvas picture(static_cast<int>(width), static_cast<int>(height), RGB(0, 0, 0));
  if (FAILED(converted->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(picture.bits))))
    return none;
  Canvas result(picture.width, picture.height, background);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(result.dc, 0, 0, picture.width, picture.height, picture.dc, 0, 0, picture.width,
                picture.height, blend);
  return result.Take();
}

int Differences(const Pixels& a, const Pixels& b, const RECT& skip = {}) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const POINT at{x, y};
      if (PtInRect(&skip, at)) continue;
      const size_t i = static_cast<size_t>(y * a.width + x);
      n += (a.bits[i] & 0xFFFFFF) != (b.bits[i] & 0xFFFFFF);
    }
  return n;
}

TEST_F(Startup, ThePictureIsPixelForPixelThePngsDecode) {
  const TImage& image = Form().Image3;
  for (COLORREF background : {RGB(239, 239, 239), RGB(0, 0, 0), RGB(255, 255, 255)}) {
    SCOPED_TRACE(background);
    const Pixels expected = ExpectedPicture(background);
    ASSERT_EQ(expected.width, 184);
    ASSERT_EQ(expected.height, 240);
    Canvas drawn(image.Width(), image.Height(), background);
    // The image paints in form coordinates: shift them to the canvas.
    SetViewportOrgEx(drawn.dc, -image.Bounds().left, -image.Bounds().top, nullptr);
    image.Paint(drawn.dc, image.Bounds());
    EXPECT_EQ(Differences(drawn.Take(), expected), 0);
  }

  // And on screen, in the shown window, apart from the model's name over it.
  Pump();
  const RECT bounds = image.Bounds();
  Canvas screen(image.Width(), image.Height(), RGB(1, 2, 3));
  HDC window = GetDC(Form().Handle());
  BitBlt(screen.dc, 0, 0, image.Width(), image.Height(), window, bounds.left, bounds.top, SRCCOPY);
  ReleaseDC(Form().Handle(), window);
  RECT caption = Form().Label4.Bounds();
  OffsetRect(&caption, -bounds.left, -bounds.top);
  EXPECT_EQ(Differences(screen.Take(), ExpectedPicture(RGB(239, 239, 239)), caption), 0);
}

}  // namespace
}  // namespace palvero::test
