// The one window procedure of our window classes: the object behind a window
// from its first message to its last, and exceptions kept out of the system.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Exceptions.h"
#include "toolkit/ATBinHex.h"
#include "toolkit/Callback.h"
#include "toolkit/CommandIds.h"
#include "toolkit/Form.h"
#include "toolkit/Image.h"
#include "toolkit/StdCtrls.h"

namespace palvero::test {
namespace {

constexpr wchar_t kProbeClass[] = L"PALVERO.TestProbe";
constexpr UINT kThrow = WM_APP + 1;

// A window of a class of ours that records what reaches its object.
class Probe : public TWindow {
 public:
  Probe() {
    WNDCLASSEXW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kProbeClass;
    RegisterWindowClass(wc);
    CreateHandle(0, kProbeClass, L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0, "the probe");
  }
  ~Probe() override { DestroyHandle(); }
  void Destroy() { DestroyHandle(); }

  std::vector<UINT> seen;
  HWND handleAtCreate = nullptr;

 protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    if (message == WM_CREATE) handleAtCreate = Handle();
    if (message == kThrow) throw std::runtime_error("thrown in a handler");
    return TWindow::HandleMessage(window, message, wParam, lParam);
  }
};

// A native control whose class does not exist.
class Unmakeable : public TControl {
 public:
  explicit Unmakeable(TForm& form) : TControl(form) {
    Register("Unmakeable1");
    CreateHandle(L"PALVERO.NoSuchClass", 0, 0, 0, 0, 10, 10, "");
  }
};

class WindowClassTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetExceptionHandler([this](std::exception_ptr error) { errors_.push_back(ExceptionText(error)); });
  }
  void TearDown() override { SetExceptionHandler(std::move(previous_)); }

  std::vector<std::string> errors_;
  TExceptionHandler previous_;
};

bool Saw(const std::vector<UINT>& seen, UINT message) {
  return std::find(seen.begin(), seen.end(), message) != seen.end();
}

TEST_F(WindowClassTest, TheObjectGetsEveryMessageFromCreationToDestruction) {
  Probe probe;
  const HWND window = probe.Handle();
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(probe.seen.empty());
  // WM_NCCREATE is the first message that can name the object (on Windows an
  // overlapped window's first WM_GETMINMAXINFO comes before it, to the system).
  EXPECT_EQ(probe.seen.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_TRUE(Saw(probe.seen, WM_CREATE));
  EXPECT_EQ(probe.handleAtCreate, window);  // owned from WM_NCCREATE on
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&probe));

  probe.seen.clear();
  probe.Destroy();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(Saw(probe.seen, WM_DESTROY));
  ASSERT_FALSE(probe.seen.empty());
  EXPECT_EQ(probe.seen.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(probe.Handle(), nullptr);
}

TEST_F(WindowClassTest, AnExceptionInAHandlerGoesToTheApplicationNotThroughTheSystem) {
  Probe probe;
  EXPECT_EQ(SendMessageW(probe.Handle(), kThrow, 0, 0), 0);
  EXPECT_EQ(errors_, std::vector<std::string>{"thrown in a handler"});
  EXPECT_TRUE(IsWindow(probe.Handle()));  // and the window goes on
}

TEST_F(WindowClassTest, OurWindowsKeepTheProcedureTheirClassGaveThem) {
  TForm form("window class test", 300, 200, RGB(239, 239, 239));
  TATBinHex hex(form, "ATBinHex1", 0, 0, 100, 100);
  for (HWND window : {form.Handle(), hex.Handle()}) {
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), static_cast<LONG_PTR>(GetClassLongPtrW(window, GCLP_WNDPROC)));
    EXPECT_NE(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
  }
  EXPECT_EQ(GetWindowLongPtrW(form.Handle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&form));
  EXPECT_EQ(GetWindowLongPtrW(hex.Handle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&hex));
}

TEST_F(WindowClassTest, ControlsGetIdsOfTheirFormInCreationOrder) {
  TForm form("window class test", 300, 200, RGB(239, 239, 239));
  TButton button(form);
  button.Create("Button1", 0, 0, 50, 20, "OK");
  TATBinHex hex(form, "ATBinHex1", 0, 30, 100, 100);
  EXPECT_EQ(button.Id(), kFirstControlId);
  EXPECT_EQ(hex.Id(), kFirstControlId + 1);
  EXPECT_EQ(GetDlgItem(form.Handle(), hex.Id()), hex.Handle());
  EXPECT_LT(hex.Id(), kFirstMenuCommand);
}

TEST_F(WindowClassTest, AFailedCreationCarriesTheSystemsCodeAndText) {
  TForm form("window class test", 300, 200, RGB(239, 239, 239));
  try {
    Unmakeable control(form);
    FAIL() << "created a window of a class that does not exist";
  } catch (const EWin32Error& e) {
    // Windows says ERROR_CANNOT_FIND_WND_CLASS, Wine ERROR_CLASS_DOES_NOT_EXIST.
    EXPECT_TRUE(e.ErrorCode() == ERROR_CANNOT_FIND_WND_CLASS || e.ErrorCode() == ERROR_CLASS_DOES_NOT_EXIST)
        << e.ErrorCode();
    EXPECT_EQ(std::string(e.what()), "Unable to create control Unmakeable1: " + SystemErrorText(e.ErrorCode()));
  }
}

// The error code is read into a local right after the failed call, before
// the text is built, at every site: no error can be made without a code.
static_assert(!std::is_constructible_v<EWin32Error, std::string>);

TEST_F(WindowClassTest, AMissingPictureCarriesTheSystemsCodeAndText) {
  TForm form("window class test", 300, 200, RGB(239, 239, 239));
  try {
    TImage image(form, 0, 0, 0x7FFF);
    FAIL() << "made a picture of a resource that does not exist";
  } catch (const EWin32Error& e) {
    // No resources at all, none of the kind, none of the name.
    EXPECT_TRUE(e.ErrorCode() == ERROR_RESOURCE_DATA_NOT_FOUND || e.ErrorCode() == ERROR_RESOURCE_TYPE_NOT_FOUND ||
                e.ErrorCode() == ERROR_RESOURCE_NAME_NOT_FOUND)
        << e.ErrorCode();
    EXPECT_EQ(std::string(e.what()), "The picture is missing from the program: " + SystemErrorText(e.ErrorCode()));
  }
}

}  // namespace
}  // namespace palvero::test
