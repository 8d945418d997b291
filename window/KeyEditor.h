#pragma once
// What the window's commands do, written once for both front ends: opening,
// loading, decoding and saving the setup file, choosing the radio model and
// the language; what each writes to the key selectors and the three text
// lines, in which order, and what a failure leaves behind. A command raises
// at the step that fails and leaves everything before that step done:
//   - an open that fails leaves no file open;
//   - a read that fails part-way leaves the file held but unsavable
//     (incomplete) until a release;
//   - a loaded file can be saved; a save that fails keeps it open and savable;
//   - a save, a change of model or language, and the next open release it.
// The front end shows what the editor asks through TEditorView and knows no
// rule of its own.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keys/KeyFunctionTable.h"
#include "keys/SetupFile.h"
#include "preferences/Settings.h"
#include "window/Languages.h"

namespace palvero {

// The three text lines under the selectors.
enum class TTextLine {
  Status,  // "Loaded", "Saved" (Label6)
  Size,    // "File size: ..." (Label5)
  File,    // the path (Label3)
};

// What the editor asks of a window. The selectors meant are those of the
// model checked at the time of the call.
class TEditorView {
 public:
  virtual int SelectedRow(int key) const = 0;  // -1: no row selected
  virtual std::string SelectorText(int key) const = 0;
  virtual void SelectRow(int key, int row) = 0;
  // No row selected and the text shown as it is.
  virtual void ShowUnlisted(int key, const std::string& text) = 0;
  // Closes a list that is down and settles what its selector shows.
  virtual void CloseLists() = 0;
  // Checks the model's Radio entry, puts its name over the picture and shows
  // its selectors in place of the other model's. Either all of that happens
  // or, raising, nothing at all.
  virtual void ShowModel(TRadioModel model) = 0;
  // Checks the language's entry in the Language menu.
  virtual void ShowLanguage(TUiLanguage language) = 0;
  // A caption of a control or menu entry of the window's description.
  virtual void SetCaption(const char* name, const std::string& caption) = 0;
  virtual void SetLine(TTextLine line, const std::string& text) = 0;
  // Paints the line now, before a step that may take a while.
  virtual void RepaintLine(TTextLine line) = 0;
  virtual void SetSaveEnabled(bool enabled) = 0;
  // Lends the open file's stream to the hex view, showing the key area; with
  // nullptr the view gives the stream back.
  virtual void ShowFile(TStream* stream) = 0;

 protected:
  ~TEditorView() = default;
};

// What the open dialog starts with for a model.
struct TOpenPreset {
  std::string FileName;  // "SYSFTM300D.dat"
  std::string Filter;    // "FTM-300|SYSFTM300D.dat"
};

class TKeyEditor {
 public:
  explicit TKeyEditor(TEditorView& view) : view_(view) {}
  TKeyEditor(const TKeyEditor&) = delete;
  TKeyEditor& operator=(const TKeyEditor&) = delete;

  TSetupFile SetupFile;

  TRadioModel Model() const { return model_; }
  TUiLanguage Language() const { return language_; }
  TOpenPreset OpenPreset() const;

  // Releases any open file, opens and loads the one at path and shows its
  // keys. A code that names no function of the model is shown for what it is
  // (UnlistedCodeText) and kept.
  void Open(const std::string& path);
  // Files handed to the window from outside, as paths: named on the command
  // line (which is how the desktop's "Open with" starts the program) or
  // dropped on the window. One file is opened; of several, none is, and
  // nothing changes: which one the user means to change is not known, and
  // opening any other could end in a save over it.
  //   - From the command line, the file's name may name the model other than
  //     the checked one: click(entry) chooses it first, as the Radio menu
  //     does; then the file opens as Open does.
  //   - Dropped, it opens as if chosen in the open dialog.
  void OpenFromCommandLine(const std::vector<std::string>& paths,
                           const std::function<void(const char* entry)>& click);
  void OpenDropped(const std::vector<std::string>& paths);
  // Writes what the selectors show into the key area and the file, then
  // releases it. A selector that selects no row saves the function its text
  // names exactly, or the file's own code while it still shows that code;
  // any other text raises EListError(-1) before anything is written.
  void Save();
  // The same save with these four codes in place of the selectors' (codes
  // not in the model's list included): a front end that copies a file's keys.
  void SaveCodes(const std::array<std::uint8_t, TSetupFile::KeyCount>& codes);
  // The codes a save would write for what the selectors show now; after an
  // open, the file's own codes. EListError(-1) as Save.
  std::array<std::uint8_t, TSetupFile::KeyCount> CodesShown() const;
  void SelectModel(TRadioModel model);
  void SelectLanguage(TUiLanguage language);

  // What the stored preferences ask of the window: click(entry name) runs
  // that menu entry's click, as the user would.
  TSettingsCommands SettingsCommands(std::function<void(const char* entry)> click) const;

  static std::string UnlistedCodeText(std::uint8_t code, TUiLanguage language);
  // What a selector of the model shows for a code: its function's name, or
  // UnlistedCodeText when it names none.
  struct TCodeShown {
    bool Listed;
    std::string Text;
  };
  static TCodeShown CodeText(TRadioModel model, std::uint8_t code, TUiLanguage language);
  // The selectors' lists and rows at start: every name of the model's table
  // and the default rows.
  static std::vector<std::string> FunctionNames(TRadioModel model);

 private:
  void Release();
  std::uint8_t CodeToSave(int key) const;
  void Write(const std::array<std::uint8_t, TSetupFile::KeyCount>& codes);

  TEditorView& view_;
  TRadioModel model_ = DefaultRadioModel;
  TUiLanguage language_ = DefaultUiLanguage;
  // Per key, the file's code while the selector shows it as not in the list.
  std::array<std::optional<std::uint8_t>, TSetupFile::KeyCount> unlisted_{};
};

}  // namespace palvero
