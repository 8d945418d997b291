// The built program in a process of its own, driven from outside through its
// window as a user drives it: the real open dialog, the selectors, the
// buttons, the menus by keyboard. What counts is the setup file on disk and
// the preferences left in the registry. Pictures of the window go to the
// build folder's screenshots folder.
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/SettingsKey.h"
#include "support/TestFiles.h"
#include "base/Utf.h"

namespace palvero::test {
namespace {

constexpr DWORD kWaitMs = 20000;
constexpr wchar_t kTitle[] = L"PALVERO 1.1";
constexpr int kFileNameBox = 0x47c;  // the open dialog's file name field
constexpr int kFileTypeBox = 0x470;  // its file type list
constexpr std::size_t kFileSize = 4096;
constexpr std::size_t kKeyArea = 607;

// "Z:/a/b" as Windows writes it.
std::wstring WindowsPath(const char* path) {
  std::wstring result = Widen(path);
  std::replace(result.begin(), result.end(), L'/', L'\\');
  return result;
}

// Polls until done() holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& done, DWORD ms = kWaitMs) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() > end) return false;
    Sleep(50);
  }
}

// A window's text, asked of its own window procedure in the other process;
// nullopt when the program does not answer.
std::optional<std::string> TextOf(HWND window) {
  wchar_t text[2048] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           5000, &copied))
    return std::nullopt;
  return Narrow(text);
}

std::string Text(HWND window) { return TextOf(window).value_or("<no answer>"); }

std::string ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return Narrow(name);
}

std::vector<HWND> DirectChildren(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const std::string& className) {
  std::vector<HWND> found;
  for (HWND child : DirectChildren(parent))
    if (_stricmp(ClassOf(child).c_str(), className.c_str()) == 0) found.push_back(child);
  return found;
}

// The one child of the class with exactly this text; nullptr when there is
// none or more than one.
HWND ChildWithText(HWND parent, const std::string& className, const std::function<bool(const std::string&)>& matches) {
  HWND found = nullptr;
  for (HWND child : ChildrenOfClass(parent, className)) {
    if (!matches(Text(child))) continue;
    if (found) return nullptr;
    found = child;
  }
  return found;
}

HWND ChildWithText(HWND parent, const std::string& className, const std::string& text) {
  return ChildWithText(parent, className, [&](const std::string& t) { return t == text; });
}

RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Visible top-level windows of the class that the window owns.
std::vector<HWND> OwnedWindows(HWND owner, const wchar_t* className) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, className, nullptr); w;
       w = FindWindowExW(nullptr, w, className, nullptr))
    if (GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w)) found.push_back(w);
  return found;
}

// Every text inside a dialog, for a failure message.
std::string DialogTexts(HWND dialog) {
  std::string texts = "\"" + Text(dialog) + "\":";
  for (HWND child : DirectChildren(dialog)) {
    const std::string text = Text(child);
    if (!text.empty()) texts += " [" + text + "]";
  }
  return texts;
}

// The text field of an editable combo box, or of a ComboBoxEx around one.
std::string EditTextInside(HWND box) {
  HWND inner = FindWindowExW(box, nullptr, L"ComboBox", nullptr);
  HWND edit = FindWindowExW(inner ? inner : box, nullptr, L"Edit", nullptr);
  return Text(edit ? edit : box);
}

// Keys as the keyboard gives them, to whatever window has the focus.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(down);
    inputs.push_back(up);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void PressWithAlt(WORD key) {
  INPUT inputs[4] = {};
  for (INPUT& input : inputs) input.type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = VK_MENU;
  inputs[1].ki.wVk = key;
  inputs[2].ki.wVk = key;
  inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
  inputs[3].ki.wVk = VK_MENU;
  inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, inputs, sizeof(INPUT));
}

// The program's process, ended when the test is done with it whatever happened.
class ProgramProcess {
 public:
  // arguments: what follows the program's quoted path on its command line.
  explicit ProgramProcess(const std::wstring& exe, const std::wstring& arguments = L"") {
    std::wstring command = L"\"" + exe + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_))
      error_ = GetLastError();
  }
  ~ProgramProcess() {
    if (!info_.hProcess) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(info_.hProcess, 99);
      WaitForSingleObject(info_.hProcess, kWaitMs);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Started() const { return info_.hProcess != nullptr; }
  // Whether the process has loaded the DLL of that name (e.g. L"shell32.dll").
  bool HasLoaded(const std::wstring& dll) const {
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(info_.hProcess, modules, sizeof modules, &bytes)) {
      ADD_FAILURE() << "cannot list the program's modules: error " << GetLastError();
      return false;
    }
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < std::size(modules); ++i) {
      wchar_t name[MAX_PATH] = {};
      if (GetModuleBaseNameW(info_.hProcess, modules[i], name, MAX_PATH) && lstrcmpiW(name, dll.c_str()) == 0)
        return true;
    }
    return false;
  }
  DWORD StartError() const { return error_; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code once the process has ended within ms, else nullopt.
  std::optional<DWORD> WaitForExit(DWORD ms) const {
    if (WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
  DWORD error_ = 0;
};

// A REG_SZ value under HKCU\PALVERO exactly as stored: its text and its size in bytes.
struct StoredValue {
  DWORD Type = 0;
  DWORD Bytes = 0;
  std::string Text;
};

std::optional<StoredValue> ReadPreference(const wchar_t* name) {
  StoredValue value;
  std::vector<BYTE> data;
  if (!GetValue(name, value.Type, data)) return std::nullopt;
  value.Bytes = static_cast<DWORD>(data.size());
  value.Text = Narrow(GetText(name).value_or(L""));
  return value;
}

// Saves what the screen shows of the window as a PNG through WIC.
class Camera {
 public:
  Camera() : com_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    const std::wstring dir = WindowsPath(PALVERO_SCREENSHOT_DIR);
    CreateDirectoryW(dir.c_str(), nullptr);
    dir_ = dir;
  }
  ~Camera() {
    if (com_) CoUninitialize();
  }
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // Brings the window to the front, lets it paint, and writes name.png; the
  // text of what went wrong, or nothing.
  std::optional<std::string> Take(HWND window, const std::wstring& name) {
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    Sleep(500);

    const RECT r = ScreenRect(window);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return "the window has no size";
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::optional<std::string> error;
    if (!bitmap || !bits) {
      error = "cannot make a bitmap";
    } else {
      HGDIOBJ old = SelectObject(memory, bitmap);
      if (!BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY)) error = "BitBlt failed";
      SelectObject(memory, old);
      GdiFlush();
      if (!error) {
        const UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3u;
        error = WritePng(dir_ + L"\\" + name + L".png", static_cast<UINT>(width), static_cast<UINT>(height),
                         stride, static_cast<BYTE*>(bits));
      }
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return error;
  }

 private:
  static std::optional<std::string> WritePng(const std::wstring& path, UINT width, UINT height, UINT stride,
                                             BYTE* bits) {
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && format != GUID_WICPixelFormat24bppBGR) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = frame->WritePixels(height, stride, stride * height, bits);
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    if (frame) frame->Release();
    if (encoder) encoder->Release();
    if (stream) stream->Release();
    if (factory) factory->Release();
    if (FAILED(hr)) {
      char text[64];
      std::snprintf(text, sizeof text, "cannot write the PNG (0x%08lx)", static_cast<unsigned long>(hr));
      return std::string(text);
    }
    return std::nullopt;
  }

  bool com_;
  std::wstring dir_;
};

// What the status, size and file lines read, as at a first start unless told.
struct Lines {
  std::function<bool(const std::string&)> Status = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of(' ') == std::string::npos;
  };
  std::string Size = "File size: ";
  std::string File = "File";
};

class EndToEnd : public testing::Test {
 protected:
  // The program stores its settings in HKCU\PALVERO: never a developer's own.
  void SetUp() override {
    if (!test::InThrowawayPrefix()) GTEST_SKIP() << "changes HKCU\\PALVERO: runs only in a throwaway Wine prefix";
    DeleteSettingsKey();
  }
  void TearDown() override {
    if (test::InThrowawayPrefix()) DeleteSettingsKey();
  }

  // Finds the window and the controls a user sees: the buttons by their
  // captions, the text lines by what they read, the selectors of the checked
  // model as the visible ones from top to bottom.
  void FindControls(const Lines& lines = {}) {
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, kTitle); w; w = FindWindowExW(nullptr, w, nullptr, kTitle)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == program_->Id() && IsWindowVisible(w)) {
          main_ = w;
          return true;
        }
      }
      return !program_->Running();
    })) << "no window \"PALVERO 1.1\" within 20 s";
    ASSERT_TRUE(main_) << "the program ended without showing its window";

    open_ = ChildWithText(main_, "Button", "Open file");
    save_ = ChildWithText(main_, "Button", "Save file");
    close_ = ChildWithText(main_, "Button", "Close program");
    ASSERT_TRUE(open_ && save_ && close_) << "buttons \"Open file\", \"Save file\", \"Close program\" not found once each";

    // The lines may still be on their way to what they read.
    WaitUntil([&] {
      status_ = ChildWithText(main_, "Static", lines.Status);
      size_ = ChildWithText(main_, "Static", lines.Size);
      path_ = ChildWithText(main_, "Static", lines.File);
      return (status_ && size_ && path_) || !BoxOverWindow().empty();
    });
    ASSERT_TRUE(status_ && size_ && path_) << "the status, size and file lines not found once each; "
                                           << BoxOverWindow();

    std::vector<HWND> combos = ChildrenOfClass(main_, "ComboBox");
    combos.erase(std::remove_if(combos.begin(), combos.end(), [](HWND c) { return !IsWindowVisible(c); }),
                 combos.end());
    ASSERT_EQ(combos.size(), 4u) << "the checked model's four selectors are the visible ones";
    std::stable_sort(combos.begin(), combos.end(),
                     [](HWND a, HWND b) { return ScreenRect(a).top < ScreenRect(b).top; });
    for (std::size_t k = 0; k < 4; ++k) keys_[k] = combos[k];
  }

  std::vector<std::string> KeyTexts() {
    std::vector<std::string> texts;
    for (HWND key : keys_) texts.push_back(Text(key));
    return texts;
  }

  // A message box or error box over the window, described; empty when none.
  std::string BoxOverWindow() {
    for (HWND box : OwnedWindows(main_, L"#32770"))
      if (Text(box) != "Open") return DialogTexts(box);
    return {};
  }

  // Waits for the status line to read text; fails with what it read, or with
  // the box that came up instead.
  void WaitForStatus(const std::string& text) {
    std::string box;
    const bool reached = WaitUntil([&] {
      box = BoxOverWindow();
      return !box.empty() || Text(status_) == text;
    });
    ASSERT_TRUE(box.empty()) << "a box came up while waiting for \"" << text << "\": " << box;
    ASSERT_TRUE(reached) << "the status line reads \"" << Text(status_) << "\", not \"" << text
                         << "\", 20 s after the click";
  }

  // Presses "Open file", and answers the open dialog with path as a user
  // types it into the file name field.
  void OpenThroughDialog(const std::wstring& path, const std::string& presetName, const std::string& filter) {
    ASSERT_TRUE(PostMessageW(open_, BM_CLICK, 0, 0));  // the dialog is modal: post, never send
    HWND dialog = nullptr;
    std::string box;
    ASSERT_TRUE(WaitUntil([&] {
      box = BoxOverWindow();
      for (HWND w : OwnedWindows(main_, L"#32770"))
        if (Text(w) == "Open" && GetDlgItem(w, kFileNameBox) && GetDlgItem(w, IDOK)) dialog = w;
      return dialog != nullptr || !box.empty();
    })) << "no open dialog 20 s after \"Open file\"";
    ASSERT_TRUE(dialog) << "a box came up instead of the open dialog: " << box;

    HWND nameBox = GetDlgItem(dialog, kFileNameBox);
    EXPECT_EQ(EditTextInside(nameBox), presetName) << "the file name the dialog proposes";
    if (HWND types = GetDlgItem(dialog, kFileTypeBox)) {
      EXPECT_EQ(Text(types), filter) << "the file type offered";
    }

    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()),
                                    SMTO_ABORTIFHUNG, 5000, &ignored));
    ASSERT_TRUE(PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
        << "the open dialog is still up 20 s after Open: " << DialogTexts(dialog);
  }

  // Chooses a function for a key from its drop-down list: the list opens,
  // the row is selected, the list closes, and the window hears of each step
  // as it does from the mouse.
  void ChooseFunction(int key, const std::string& name) {
    HWND combo = keys_[key];
    const std::wstring wide = Widen(name);
    DWORD_PTR row = 0, ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(wide.c_str()), SMTO_ABORTIFHUNG, 5000, &row));
    ASSERT_NE(static_cast<LRESULT>(row), CB_ERR) << "\"" << name << "\" is not in the list of P" << key + 1;
    const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(combo));
    const auto notify = [&](WORD code) {
      SendMessageTimeoutW(main_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(combo),
                          SMTO_ABORTIFHUNG, 5000, &ignored);
    };
    SendMessageTimeoutW(combo, CB_SHOWDROPDOWN, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    SendMessageTimeoutW(combo, CB_SETCURSEL, row, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    notify(CBN_SELCHANGE);
    SendMessageTimeoutW(combo, CB_SHOWDROPDOWN, FALSE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    notify(CBN_SELENDOK);
    DWORD_PTR selected = 0;
    SendMessageTimeoutW(combo, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &selected);
    ASSERT_EQ(selected, row);
    ASSERT_EQ(Text(combo), name);
  }

  void Save() {
    ASSERT_TRUE(IsWindowEnabled(save_)) << "\"Save file\" is disabled with a file loaded";
    ASSERT_TRUE(PostMessageW(save_, BM_CLICK, 0, 0));
  }

  // The window in front, as the user's clicks and keys make it.
  void ToFront() {
    SetForegroundWindow(main_);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main_; }, 5000))
        << "the window does not come to the front";
  }

  bool MenuShown() {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w; w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == program_->Id() && IsWindowVisible(w)) return true;
    }
    return false;
  }

  void Picture(const std::wstring& name) {
    const std::optional<std::string> error = camera_.Take(main_, name);
    EXPECT_FALSE(error) << "screenshot " << Narrow(name) << ": " << error.value_or("");
  }

  std::unique_ptr<ProgramProcess> program_;
  HWND main_ = nullptr;
  HWND open_ = nullptr, save_ = nullptr, close_ = nullptr;
  HWND status_ = nullptr, size_ = nullptr, path_ = nullptr;
  HWND keys_[4] = {};
  Camera camera_;
  TempDir dir_;
};

TEST_F(EndToEnd, LoadChooseSaveInEnglishThenInPolishAndTheLanguageIsKept) {
  const std::string file = dir_.File("SYSFTM300D.dat");
  const std::wstring widePath = Widen(file);
  const std::vector<std::uint8_t> original = SetupImage(kFileSize, {0xDC, 0x17, 0xDC, 0xDC});
  WriteFileBytes(file, original);

  program_ = std::make_unique<ProgramProcess>(WindowsPath(PALVERO_PROGRAM));
  ASSERT_TRUE(program_->Started()) << "cannot start " << PALVERO_PROGRAM << ": error " << program_->StartError();
  ASSERT_NO_FATAL_FAILURE(FindControls());

  // A first start: the FTM-300 selectors at their defaults, nothing to save.
  EXPECT_EQ(KeyTexts(), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
  // With no file to open, the start does without the shell's libraries.
  EXPECT_FALSE(program_->HasLoaded(L"shell32.dll"));
  EXPECT_FALSE(IsWindowEnabled(save_));

  // English: load, choose SCAN for P3, save.
  ASSERT_NO_FATAL_FAILURE(OpenThroughDialog(widePath, "SYSFTM300D.dat", "FTM-300"));
  ASSERT_NO_FATAL_FAILURE(WaitForStatus("Loaded"));
  EXPECT_EQ(Text(size_), "File size: 4096 bytes");
  EXPECT_EQ(Text(path_), file);
  EXPECT_EQ(KeyTexts(), (std::vector<std::string>{"BUTTON OFF", "GM", "BUTTON OFF", "BUTTON OFF"}));
  EXPECT_TRUE(IsWindowEnabled(save_));
  {
    // Held for the program alone while it is open.
    HANDLE other = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "another process could open the loaded file";
    if (other == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
  }
  Picture(L"en-loaded");

  ASSERT_NO_FATAL_FAILURE(ChooseFunction(2, "SCAN"));
  EXPECT_EQ(Text(status_), "Loaded") << "choosing a function changes no text line";
  ASSERT_NO_FATAL_FAILURE(Save());
  ASSERT_NO_FATAL_FAILURE(WaitForStatus("Saved"));
  EXPECT_FALSE(IsWindowEnabled(save_)) << "save stays available after the file was saved and closed";
  EXPECT_EQ(Text(path_), file) << "the file line keeps the path after a save";
  EXPECT_EQ(Text(size_), "File size: 4096 bytes");

  std::vector<std::uint8_t> expected = original;
  expected[kKeyArea + 2] = 0xDE;
  const std::vector<std::uint8_t> afterEnglish = ReadFileBytes(file);
  ASSERT_EQ(afterEnglish.size(), kFileSize);
  for (std::size_t i = 0; i < kFileSize; ++i)
    ASSERT_EQ(afterEnglish[i], expected[i]) << "byte " << i << " after the save";
  Picture(L"en-saved");

  // Polish through the menus, by keyboard: Alt+R opens Radio, Right moves on
  // to Language (which has no letter of its own yet), End picks its last
  // entry, Polski.
  ASSERT_NO_FATAL_FAILURE(ToFront());
  PressWithAlt('R');
  ASSERT_TRUE(WaitUntil([&] { return MenuShown(); }, 5000)) << "Alt+R opens no menu";
  PressKeys({VK_RIGHT});
  Sleep(300);
  ASSERT_TRUE(MenuShown()) << "Right closed the menus instead of moving on to Language";
  PressKeys({VK_END, VK_RETURN});
  ASSERT_TRUE(WaitUntil([&] { return Text(open_) == "Otwórz plik"; }, 5000))
      << "the open button reads \"" << Text(open_) << "\" after choosing Polski";
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(Text(save_), "Zapisz plik");
  EXPECT_EQ(Text(close_), "Zamknij program");
  EXPECT_EQ(Text(size_), "Rozmiar pliku: ");
  EXPECT_EQ(Text(path_), "Plik");
  EXPECT_EQ(Text(status_), "");
  EXPECT_FALSE(IsWindowEnabled(save_));

  // Polish: load the saved file, choose GM for P4, save.
  ASSERT_NO_FATAL_FAILURE(OpenThroughDialog(widePath, "SYSFTM300D.dat", "FTM-300"));
  ASSERT_NO_FATAL_FAILURE(WaitForStatus("Plik wczytany"));
  EXPECT_EQ(Text(size_), "Rozmiar pliku: 4096 bajty");
  EXPECT_EQ(Text(path_), file);
  EXPECT_EQ(KeyTexts(), (std::vector<std::string>{"BUTTON OFF", "GM", "SCAN", "BUTTON OFF"}))
      << "the saved codes read back";
  Picture(L"pl-loaded");

  ASSERT_NO_FATAL_FAILURE(ChooseFunction(3, "GM"));
  ASSERT_NO_FATAL_FAILURE(Save());
  ASSERT_NO_FATAL_FAILURE(WaitForStatus("Plik zapisany"));
  EXPECT_FALSE(IsWindowEnabled(save_));
  expected[kKeyArea + 3] = 0x17;
  const std::vector<std::uint8_t> afterPolish = ReadFileBytes(file);
  ASSERT_EQ(afterPolish.size(), kFileSize);
  for (std::size_t i = 0; i < kFileSize; ++i)
    ASSERT_EQ(afterPolish[i], expected[i]) << "byte " << i << " after the second save";
  Picture(L"pl-saved");

  // Closing stores the model and the language, as text without a terminating NUL.
  ASSERT_TRUE(PostMessageW(main_, WM_CLOSE, 0, 0));
  const std::optional<DWORD> exitCode = program_->WaitForExit(kWaitMs);
  ASSERT_TRUE(exitCode) << "the program is still running 20 s after WM_CLOSE; " << BoxOverWindow();
  EXPECT_EQ(*exitCode, 0u);

  const std::optional<StoredValue> lang = ReadPreference(L"Lang");
  ASSERT_TRUE(lang) << "no HKCU\\PALVERO Lang after closing";
  EXPECT_EQ(lang->Type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(lang->Text, "PL");
  EXPECT_EQ(lang->Bytes, 4u);
  const std::optional<StoredValue> model = ReadPreference(L"Model");
  ASSERT_TRUE(model) << "no HKCU\\PALVERO Model after closing";
  EXPECT_EQ(model->Type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(model->Text, "menuitem16");
  EXPECT_EQ(model->Bytes, 20u);
  EXPECT_EQ(ReadFileBytes(file), expected) << "closing wrote the file";
}

// "palvero.exe FILE", as Explorer's "Open with" starts it, with FTM 300
// stored: the window opens on FTM 200, the model the file's name names, with
// the file loaded. The path has blanks and Polish letters, as a card's folder
// may: the command line is read whole and wide.
TEST_F(EndToEnd, ACommandLinesFileOpensWithTheModelItsNameNames) {
  PutText(L"Model", L"menuitem16");
  PutText(L"Lang", L"EN");
  TempDir folder;
  const std::string card = folder.File("karta źródłowa");
  ASSERT_TRUE(CreateDirectoryW(Widen(card).c_str(), nullptr));
  const std::string file = card + "\\SYSFTM200D.dat";
  // DOWN and UP on the FTM 300, UP and DOWN on the FTM 200.
  const std::vector<std::uint8_t> original = SetupImage(kFileSize, {0x11, 0x12, 0xDC, 0xDC});
  WriteFileBytes(file, original);

  program_ = std::make_unique<ProgramProcess>(WindowsPath(PALVERO_PROGRAM), L"\"" + Widen(file) + L"\"");
  ASSERT_TRUE(program_->Started()) << "cannot start " << PALVERO_PROGRAM << ": error " << program_->StartError();
  Lines loaded;
  loaded.Status = [](const std::string& t) { return t == "Loaded"; };
  loaded.Size = "File size: 4096 bytes";
  loaded.File = file;
  ASSERT_NO_FATAL_FAILURE(FindControls(loaded));
  EXPECT_TRUE(ChildWithText(main_, "Static", "FTM 200")) << "the picture does not name the FTM 200";
  EXPECT_EQ(KeyTexts(), (std::vector<std::string>{"UP", "DOWN", "BUTTON OFF", "BUTTON OFF"}));
  DWORD_PTR rows = 0;
  SendMessageTimeoutW(keys_[0], CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &rows);
  EXPECT_EQ(rows, 27u) << "the visible selectors hold the FTM-200 list";
  EXPECT_TRUE(IsWindowEnabled(save_));
  EXPECT_TRUE(program_->HasLoaded(L"shell32.dll")) << "the command line is read by the shell's rules";
  Picture(L"command-line-loaded");

  // PR SCAN is in the FTM-200 list alone.
  ASSERT_NO_FATAL_FAILURE(ChooseFunction(2, "PR SCAN"));
  ASSERT_NO_FATAL_FAILURE(Save());
  ASSERT_NO_FATAL_FAILURE(WaitForStatus("Saved"));
  std::vector<std::uint8_t> expected = original;
  expected[kKeyArea + 2] = 0xEC;
  EXPECT_EQ(ReadFileBytes(file), expected);

  ASSERT_TRUE(PostMessageW(main_, WM_CLOSE, 0, 0));
  const std::optional<DWORD> exitCode = program_->WaitForExit(kWaitMs);
  ASSERT_TRUE(exitCode) << "the program is still running 20 s after WM_CLOSE; " << BoxOverWindow();
  EXPECT_EQ(*exitCode, 0u);
  const std::optional<StoredValue> model = ReadPreference(L"Model");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->Text, "menuitem13") << "FTM 200 was chosen through its Radio entry";
  DeleteFileW(Widen(file).c_str());
  RemoveDirectoryW(Widen(card).c_str());
}

// A code not in the list shows from its first letter in the selector's 144
// pixels: the code comes first. (Whether the whole text fits depends on the
// machine's fonts; KeyCodes.ACodeNotInTheListShowsFromItsFirstLetter makes it
// too wide.) Its picture goes beside the others.
TEST_F(EndToEnd, ACodeNotInTheListShowsFromItsFirstLetter) {
  const std::string file = dir_.File("SYSFTM300D.dat");
  WriteFileBytes(file, SetupImage(kFileSize, {0xE6, 0x17, 0xDC, 0x00}));
  program_ = std::make_unique<ProgramProcess>(WindowsPath(PALVERO_PROGRAM));
  ASSERT_TRUE(program_->Started()) << "cannot start " << PALVERO_PROGRAM << ": error " << program_->StartError();
  ASSERT_NO_FATAL_FAILURE(FindControls());
  ASSERT_NO_FATAL_FAILURE(OpenThroughDialog(Widen(file), "SYSFTM300D.dat", "FTM-300"));
  ASSERT_NO_FATAL_FAILURE(WaitForStatus("Loaded"));
  EXPECT_EQ(KeyTexts(), (std::vector<std::string>{"Code E6 (not in the list)", "GM", "BUTTON OFF",
                                                  "Code 00 (not in the list)"}));
  Picture(L"unlisted-code");
  for (int key : {0, 3}) {
    SCOPED_TRACE("P" + std::to_string(key + 1));
    const RECT selector = ScreenRect(keys_[key]);
    EXPECT_EQ(selector.right - selector.left, 144);
    HWND field = FindWindowExW(keys_[key], nullptr, L"Edit", nullptr);
    ASSERT_TRUE(field) << "no text field in the selector";
    DWORD_PTR first = 99, start = 0;
    ASSERT_TRUE(SendMessageTimeoutW(field, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_ABORTIFHUNG, 5000, &first));
    EXPECT_EQ(first, 0u) << "the field shows its text from a later letter";
    // The first letter stands at the field's left edge.
    ASSERT_TRUE(SendMessageTimeoutW(field, EM_POSFROMCHAR, 0, 0, SMTO_ABORTIFHUNG, 5000, &start));
    EXPECT_LE(static_cast<short>(LOWORD(start)), 3);
    EXPECT_GE(static_cast<short>(LOWORD(start)), 0);
  }
  ASSERT_TRUE(PostMessageW(main_, WM_CLOSE, 0, 0));
  EXPECT_TRUE(program_->WaitForExit(kWaitMs)) << BoxOverWindow();
  EXPECT_EQ(ReadFileBytes(file), SetupImage(kFileSize, {0xE6, 0x17, 0xDC, 0x00}));
}

}  // namespace
}  // namespace palvero::test
