#include "Application.h"

#include <commctrl.h>
#include <objbase.h>

#include <stdexcept>

#include "Callback.h"
#include "Form.h"
#include "base/Utf.h"

namespace palvero {
namespace {

TApplication* g_application = nullptr;

constexpr wchar_t kButtonsText[] =
    L"Press OK to ignore and risk data corruption.\nPress Abort to kill the program.";

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The task dialog exists only in common controls 6, which the manifest asks for.
TaskDialogIndirectFn FindTaskDialog() {
  HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
  if (!comctl) return nullptr;
  return reinterpret_cast<TaskDialogIndirectFn>(
      reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")));
}

}  // namespace

HRESULT CALLBACK ErrorBoxCallback(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
  if (notification == TDN_CREATED) {
    auto* app = reinterpret_cast<TApplication*>(data);
    try {
      if (app->OnErrorBoxShown) app->OnErrorBoxShown(dialog, app->message_);
    } catch (...) {
      // Never let a test hook unwind through the dialog.
    }
  }
  return S_OK;
}

TApplication& Application() {
  if (!g_application) throw std::logic_error("No application object");
  return *g_application;
}

bool HasApplication() { return g_application != nullptr; }

void TApplication::FormCreated(TForm& form) {
  if (!mainForm_) mainForm_ = &form;
}

void TApplication::FormDestroyed(TForm& form) {
  if (mainForm_ == &form) mainForm_ = nullptr;
}

TApplication::TApplication() {
  g_application = this;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  SetExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() {
  SetExceptionHandler(nullptr);
  if (comUninitialize_) comUninitialize_();
  g_application = nullptr;
}

// COM and its library are loaded only for what needs them (the open dialog),
// never at start.
void TApplication::UseCom() {
  if (comTried_) return;
  comTried_ = true;
  HMODULE ole = LoadLibraryW(L"ole32.dll");
  if (!ole) return;
  auto initialize = reinterpret_cast<decltype(&CoInitializeEx)>(
      reinterpret_cast<void*>(GetProcAddress(ole, "CoInitializeEx")));
  auto uninitialize = reinterpret_cast<decltype(&CoUninitialize)>(
      reinterpret_cast<void*>(GetProcAddress(ole, "CoUninitialize")));
  if (initialize && uninitialize && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED)))
    comUninitialize_ = uninitialize;
}

bool TApplication::Translate(MSG& msg) {
  if (!mainForm_ || mainForm_->Closed()) return false;
  HWND form = mainForm_->Handle();
  if (HACCEL accelerators = mainForm_->Accelerators())
    if (TranslateAcceleratorW(form, accelerators, &msg)) return true;
  // Tab, Shift+Tab and Space on buttons, as in a dialog.
  return IsDialogMessageW(form, &msg) != 0;
}

void TApplication::Run(TForm& mainForm) {
  mainForm_ = &mainForm;
  try {
    mainForm.Show();
  } catch (...) {
    HandleException(std::current_exception());
  }
  MSG msg;
  while (!mainForm.Closed() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (Translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    if (Translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::string TApplication::ErrorBoxText(const std::string& message) {
  std::string text = message;
  if (text.empty() || text.back() != '.') text += '.';
  return text + "\n\n" + Narrow(kButtonsText);
}

void TApplication::HandleException(std::exception_ptr error) {
  ShowErrorBox(ExceptionText(error));
}

void TApplication::ShowErrorBox(const std::string& message) {
  if (showingError_) return;  // one box at a time; a second error waits for nothing
  showingError_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{showingError_};

  message_ = message;
  const std::wstring title = Widen(title_);
  const std::wstring content = Widen(ErrorBoxText(message));
  HWND owner = mainForm_ && !mainForm_->Closed() ? mainForm_->Handle() : GetActiveWindow();
  int answer = IDOK;
  if (TaskDialogIndirectFn taskDialog = FindTaskDialog()) {
    const TASKDIALOG_BUTTON buttons[] = {{IDOK, L"OK"}, {IDABORT, L"Abort"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.cButtons = 2;
    config.pButtons = buttons;
    config.nDefaultButton = IDOK;
    config.pfCallback = ErrorBoxCallback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(this);
    if (FAILED(taskDialog(&config, &answer, nullptr, nullptr))) answer = IDOK;
  } else {
    // Older common controls: the same text; Cancel stands for Abort.
    answer = MessageBoxW(owner, content.c_str(), title.c_str(), MB_OKCANCEL | MB_ICONERROR);
    if (answer == IDCANCEL) answer = IDABORT;
  }
  if (answer == IDABORT) TerminateProcess(GetCurrentProcess(), 1);
}

}  // namespace palvero
