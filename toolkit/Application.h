#pragma once
// The application object: its title, the message loop of the main window,
// and the error box that every exception from a handler ends in.
#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "viewmodel/ErrorBoxQueue.h"
#include "viewmodel/ErrorBoxText.h"

namespace palvero {

class TForm;

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // The first form created is the main form: the loop translates its keys.
  void FormCreated(TForm& form);
  void FormDestroyed(TForm& form);
  TForm* MainForm() const { return mainForm_; }

  // Shows the form and runs the message loop until the form is closed.
  void Run(TForm& mainForm);
  // Handles every message waiting now, as the loop does (tests use it).
  void ProcessMessages();

  // The error box for an exception that ended a handler: OK goes on, Abort
  // ends the process at once, with kAbortExitCode. One box at a time: errors that come while it
  // is up are shown after it, one after another, unless it ends in Abort.
  void HandleException(std::exception_ptr error);
  // Its text: the error's text with a full stop, a blank line, then what the buttons do.
  static std::string ErrorBoxText(const std::string& message);

  // Initialises COM for this thread the first time something needs it.
  void UseCom();

  // Called with the error box's window and the error's text once the box is
  // on screen (tests answer it). Both boxes take TDM_CLICK_BUTTON.
  std::function<void(HWND dialog, const std::string& message)> OnErrorBoxShown;

  // What the error box on screen was given to show (the task dialog draws
  // its texts itself, with no child windows to read them from).
  struct TErrorBoxContents {
    bool TaskDialog = false;  // false: the box of our own
    std::string Caption, Text;
    std::vector<std::pair<int, std::string>> Buttons;  // id and caption
    int DefaultButton = 0;
  };
  const TErrorBoxContents& ShownErrorBox() const { return shown_; }

  // The system's task dialog, looked up at start: nullptr where common
  // controls 6 is not active, and then the box of our own shows the error.
  // Also when the call fails.
  using TTaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
  TTaskDialogFunction TaskDialog = nullptr;

 private:
  bool Translate(MSG& msg);
  void ShowErrorBox(const std::string& message);
  // One box; its answer, IDOK or IDABORT.
  int AskErrorBox(const std::string& message);

  std::string title_;
  TForm* mainForm_ = nullptr;
  bool comTried_ = false;
  void(WINAPI* comUninitialize_)() = nullptr;  // set while COM is initialised
  std::string message_;  // of the box on screen
  HWND owner_ = nullptr;  // of the box on screen
  TErrorBoxContents shown_;
  TErrorBoxQueue errors_;
  friend HRESULT CALLBACK ErrorBoxCallback(HWND, UINT, WPARAM, LPARAM, LONG_PTR);
};

// The one application object of the program.
TApplication& Application();
bool HasApplication();

}  // namespace palvero
