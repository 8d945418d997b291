#pragma once
// The open-file dialog and the plain message box. Tests can answer the open
// dialog through TestAnswer, and see each message box as it appears.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace palvero {

class TOpenDialog {
 public:
  std::string FileName;    // preset, and the chosen path afterwards
  std::string Filter;      // "Description|mask", pairs separated by '|'
  std::string DefaultExt;  // as given, e.g. ".*.dat"

  // Shows the dialog over owner; false when the user cancels.
  bool Execute(HWND owner);

  // When set, Execute asks this instead of showing the dialog: the path
  // chosen, or nothing for a cancel.
  static std::function<std::optional<std::string>(const TOpenDialog&)> TestAnswer;
};

// A modal box with the application title as caption, no icon and an OK
// button, centred over owner and whole on its monitor's work area.
void ShowMessage(HWND owner, const std::string& text);

// Called with each message box of ShowMessage once it is on screen.
extern std::function<void(HWND box)> OnMessageBoxShown;

}  // namespace palvero
