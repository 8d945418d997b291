#pragma once
// No C++ exception may unwind through user32: every window procedure of ours
// runs its work through Guarded, which hands any exception to the
// application's handler (the error box) and returns a fallback result.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>

#include "viewmodel/ErrorBoxText.h"

namespace palvero {

using TExceptionHandler = std::function<void(std::exception_ptr)>;

// Installed by the application object; replaced handlers are returned.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);

// Call inside catch (...): passes the current exception to the handler.
void HandleCallbackException() noexcept;

template <typename Work>
LRESULT Guarded(Work&& work, LRESULT onError = 0) noexcept {
  try {
    return work();
  } catch (...) {
    HandleCallbackException();
    return onError;
  }
}

}  // namespace palvero
