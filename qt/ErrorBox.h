#pragma once
// The program's error box, as on Windows: captioned with the program's title,
// the error icon, the error's text with a full stop, then what the buttons do;
// OK (the default, also Escape and the close box) goes on, Abort ends the
// process at once with kAbortExitCode, writing nothing. One box at a time: errors that come while
// it is up are shown after it, each text once.
#include <QWidget>

#include <exception>
#include <functional>
#include <string>

#include "viewmodel/ErrorBoxText.h"

class QMessageBox;

namespace palvero {

void ShowErrorBox(QWidget* parent, const std::string& message);

// Runs a handler; an exception it raises goes to the error box.
void Guarded(QWidget* parent, const std::function<void()>& handler) noexcept;

// Tests answer the box through this: called once it is up.
using TErrorBoxHook = std::function<void(QMessageBox& box)>;
TErrorBoxHook SetErrorBoxHook(TErrorBoxHook hook);

}  // namespace palvero
