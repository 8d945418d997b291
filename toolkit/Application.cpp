/*
 * Keeps the one application object in a global pointer, set by its constructor and cleared by its
 * destructor, and runs the main form's loop, which sends each message through that form's
 * accelerators and dialog keys first. Exceptions caught by Guarded reach HandleException, which
 * turns them into text for the errors_ queue. The queue calls AskErrorBox once for each box it
 * shows. AskErrorBox records the contents in shown_, then uses the task dialog when it was found
 * and succeeds, otherwise the box of ErrorBox.cpp, and in either case calls OnErrorBoxShown once
 * the box is up.
 */
#include "Application.h"

#include <commctrl.h>
#include <objbase.h>

#include <stdexcept>

#include "BoxPlacement.h"
#include "Callback.h"
#include "ErrorBox.h"
#include "viewmodel/ErrorBoxText.h"
#include "Form.h"
#include "base/Utf.h"

namespace palvero {
namespace {

TApplication* g_application = nullptr;

// The task dialog exists only in common controls 6, which the manifest asks for.
TApplication::TTaskDialogFunction FindTaskDialog() {
  // GetModuleHandleW does not load anything; comctl32 is already loaded here because the
  // constructor calls InitCommonControlsEx before this lookup.
  HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
  if (!comctl) return nullptr;
  return reinterpret_cast<TApplication::TTaskDialogFunction>(
      reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")));
}

}  // namespace

// data is the TApplication given as lpCallbackData in AskErrorBox. S_OK is returned for every
// notification, so button clicks close the dialog as usual.
HRESULT CALLBACK ErrorBoxCallback(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
  if (notification == TDN_CREATED) {
    auto* app = reinterpret_cast<TApplication*>(data);
    try {
      PlaceOverOwner(dialog, app->owner_);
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
  TaskDialog = FindTaskDialog();
  // From here on, exceptions caught in callbacks go to the error box instead of the plain
  // MessageBoxW fallback; the destructor removes this lambda before the object goes away.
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
  // S_FALSE, meaning already initialised on this thread, also counts as success and also needs the
  // CoUninitialize that the destructor makes.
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
  // An exception from Show ends in the error box, and the loop still runs; if the form is already
  // closed, the loop condition ends it at once.
  try {
    mainForm.Show();
  } catch (...) {
    HandleException(std::current_exception());
  }
  MSG msg;
  // GetMessageW returns 0 on WM_QUIT and -1 on failure, and both end the loop, as does the main
  // form closing, which is checked before each wait.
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

std::string TApplication::ErrorBoxText(const std::string& message) { return ErrorBoxContent(message); }

void TApplication::HandleException(std::exception_ptr error) {
  ShowErrorBox(ExceptionText(error));
}

void TApplication::ShowErrorBox(const std::string& message) {
  const auto ask = [this](const std::string& text) {
    return AskErrorBox(text) == IDABORT ? TErrorAnswer::Abort : TErrorAnswer::Ok;
  };
  // errors_ may call ask several times, for errors queued while a box was up. An Abort ends the
  // process on the spot, without running destructors.
  if (errors_.Show(message, ask) == TErrorAnswer::Abort) TerminateProcess(GetCurrentProcess(), kAbortExitCode);
}

int TApplication::AskErrorBox(const std::string& message) {
  message_ = message;
  const std::wstring title = Widen(title_);
  const std::wstring content = Widen(ErrorBoxText(message));
  // The owner is the open main form, else the active window of this thread, which may be null.
  owner_ = mainForm_ && !mainForm_->Closed() ? mainForm_->Handle() : GetActiveWindow();
  // Filled before either box appears, so a test hook can read it; TaskDialog is cleared below when
  // the box of our own is used.
  shown_ = {true, title_, ErrorBoxText(message), {{IDOK, "OK"}, {IDABORT, "Abort"}}, IDOK};
  if (TaskDialog) {
    const TASKDIALOG_BUTTON buttons[] = {{IDOK, L"OK"}, {IDABORT, L"Abort"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner_;
    // Cancellation lets Esc and the close box dismiss the dialog with IDCANCEL, which comes back
    // as IDOK like every answer but IDABORT.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.cButtons = 2;
    config.pButtons = buttons;
    config.nDefaultButton = IDOK;
    config.pfCallback = ErrorBoxCallback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(this);
    int answer = IDOK;
    if (SUCCEEDED(TaskDialog(&config, &answer, nullptr, nullptr))) return answer == IDABORT ? IDABORT : IDOK;
    // The task dialog could not be shown: the same box of our own instead.
  }
  shown_.TaskDialog = false;
  // The box of our own calls this from WM_INITDIALOG after placing itself, at the same stage as
  // ErrorBoxCallback.
  return ShowOwnErrorBox(owner_, title, content, [this](HWND box) {
    try {
      if (OnErrorBoxShown) OnErrorBoxShown(box, message_);
    } catch (...) {
      // Never let a test hook unwind through the dialog.
    }
  });
}

}  // namespace palvero
