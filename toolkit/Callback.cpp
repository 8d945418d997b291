#include "Callback.h"

#include <string>

#include "base/Utf.h"

namespace palvero {
namespace {

TExceptionHandler& Handler() {
  static TExceptionHandler handler;
  return handler;
}

// Before the application object exists: a plain box with the text.
void ShowPlainError(std::exception_ptr error) {
  MessageBoxW(nullptr, Widen(ExceptionText(error)).c_str(), L"Error", MB_OK | MB_ICONERROR);
}

}  // namespace

TExceptionHandler SetExceptionHandler(TExceptionHandler handler) {
  TExceptionHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

void HandleCallbackException() noexcept {
  try {
    std::exception_ptr error = std::current_exception();
    if (Handler())
      Handler()(error);
    else
      ShowPlainError(error);
  } catch (...) {
    // The handler itself failed: nothing more can be done from inside a callback.
  }
}

}  // namespace palvero
