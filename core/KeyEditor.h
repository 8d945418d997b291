#pragma once
// What the window's commands do, written once for every front end: the start
// state, opening, loading, decoding and saving the setup file, choosing the
// radio model and the language, the About text; what each writes to the key
// selectors and the text lines, in which order, and what a failure leaves
// behind. A command raises at the step that fails and leaves everything
// before that step done:
//   - an open that fails leaves no file open;
//   - a read that fails part-way leaves the file held but unsavable
//     (incomplete) until a release;
//   - a loaded file can be saved; a save that fails keeps it open and savable;
//   - a save, a change of model or language, and the next open release it.
// The front end shows what the editor asks through TEditorView and knows no
// rule of its own. The setup file is the editor's alone: a front end sees it
// read-only, and its texts are in KeyEditor.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewmodel/HexModel.h"
#include "viewmodel/ReadOnlyStream.h"
#include "core/Languages.h"
#include "core/WindowDescription.h"
#include "keys/KeyFunctionTable.h"
#include "keys/SetupFile.h"
#include "preferences/Settings.h"

namespace palvero {

// What the open dialog starts with for a model.
struct TOpenPreset {
  std::string FileName;    // "SYSFTM300D.dat"
  std::string FilterName;  // "FTM-300"
  std::string FilterMask;  // "SYSFTM300D.dat"
};

// What the editor asks of a window. The selectors meant are those of the
// model checked at the time of the call.
class TEditorView {
 public:
  virtual int SelectedRow(int key) const = 0;  // -1: no row selected
  virtual std::string SelectorText(int key) const = 0;
  virtual void SelectRow(int key, int row) = 0;
  // At start, before a model is shown: a selector of any model.
  virtual void SelectStartRow(TRadioModel model, int key, int row) = 0;
  // No row selected and the text shown as it is.
  virtual void ShowUnlisted(int key, const std::string& text) = 0;
  // Closes a list that is down and settles what its selector shows.
  virtual void CloseLists() = 0;
  // Checks the model's Radio entry and shows its selectors in place of the
  // other model's. Either all of that happens or, raising, nothing at all.
  virtual void ShowModel(TRadioModel model) = 0;
  // Checks the language's entry in the Language menu.
  virtual void ShowLanguage(TUiLanguage language) = 0;
  // A caption of a control or menu entry of the window's description.
  virtual void SetCaption(const char* name, const std::string& caption) = 0;
  virtual void SetLine(TTextLine line, const std::string& text) = 0;
  // Paints the line now, before a step that may take a while.
  virtual void RepaintLine(TTextLine line) = 0;
  // Save (the button and its menu entry). Disabling it while it has the
  // focus hands the focus to Open file, never on to Close program, where the
  // next Space would end the program.
  virtual void SetSaveEnabled(bool enabled) = 0;
  // Lends the hex view the open file, showing the area: its size and reads
  // at an offset only, nothing that writes it or moves its position.
  virtual void ShowFile(const TReadOnlyStream& stream, const THexArea& area) = 0;
  // The hex view gives the stream back and shows nothing; only then does the
  // editor close the file.
  virtual void HideFile() = 0;
  // Asks the user for the file to open, starting from the preset; none when
  // they cancel.
  virtual std::optional<std::string> ChooseFile(const TOpenPreset& preset) = 0;
  // A message in a box of its own, with OK.
  virtual void ShowMessage(const std::string& text) = 0;
  // Closes the window as its close box does.
  virtual void CloseWindow() = 0;

 protected:
  ~TEditorView() = default;
};

// Where the program runs, for the About text.
enum class TPlatform { Windows, Linux };

class TKeyEditor {
 public:
  // bits: the program's own, 32 or 64.
  TKeyEditor(TEditorView& view, TPlatform platform, int bits);
  TKeyEditor(const TKeyEditor&) = delete;
  TKeyEditor& operator=(const TKeyEditor&) = delete;

  // What the hex view shows of an open file: the key area, its line on top.
  static constexpr THexArea KeyArea{TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, 0, 3};

  // The start: every model's selectors at their default rows, the default
  // model with its name over the picture, the default language, nothing to save.
  void Start();
  // Runs the command of the description's button or menu entry of that name.
  void Run(std::string_view row);

  TRadioModel Model() const { return model_; }
  TUiLanguage Language() const { return language_; }
  TOpenPreset OpenPreset() const;
  std::string AboutText() const;
  // What the Linux open dialog says under its fields while its folder holds
  // count names that are not UTF-8, which it cannot list.
  std::string NamesNotShownText(int count) const;
  // What the window says when the system refuses to make a model's selectors.
  std::string SelectorsRefusedText(TRadioModel model) const;

  // Releases any open file, opens and loads the one at path and shows its
  // keys. A code that names no function of the model is shown for what it is
  // ("Code E6 (not in the list)") and kept.
  void Open(const std::string& path);
  // The same open for reading only, beside other readers (a write-protected
  // card, a read-only copy): the keys are shown, nothing can be saved.
  void OpenToRead(const std::string& path);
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

  // The open file as a front end may see it: nothing that opens, loads,
  // writes or closes it.
  const TSetupFile& SetupFile() const { return setupFile_; }
  // How the next opens get their stream: for tests, one that fails on cue.
  void SetStreamOpener(TSetupFile::TStreamOpener opener) { setupFile_.SetStreamOpener(std::move(opener)); }

  // What the stored preferences ask of the window: click(entry name) runs
  // that menu entry's click, as the user would.
  TSettingsCommands SettingsCommands(std::function<void(const char* entry)> click) const;

  // What a selector of the model shows for a code: its function's name, or,
  // when it names none, the text of a code not in the list.
  struct TCodeShown {
    bool Listed;
    std::string Text;
  };
  static TCodeShown CodeText(TRadioModel model, std::uint8_t code, TUiLanguage language);
  // The selectors' lists: every name of the model's table.
  static std::vector<std::string> FunctionNames(TRadioModel model);

 private:
  void Release();
  void OpenAs(const std::string& path, TFileAccess access);
  std::uint8_t CodeToSave(int key) const;
  void Write(const std::array<std::uint8_t, TSetupFile::KeyCount>& codes);
  void RefusedSave(const std::string& before);
  void ShowStatus(const std::string& text);

  TEditorView& view_;
  TPlatform platform_;
  int bits_;
  TSetupFile setupFile_;
  // What the hex view is lent of the open file, while it is.
  std::optional<TReadOnlyStream> lent_;
  TRadioModel model_ = DefaultRadioModel;
  TUiLanguage language_ = DefaultUiLanguage;
  // Per key, the file's code while the selector shows it as not in the list.
  std::array<std::optional<std::uint8_t>, TSetupFile::KeyCount> unlisted_{};
  // What the status line shows, as this editor last wrote it.
  std::string status_;
};

}  // namespace palvero
