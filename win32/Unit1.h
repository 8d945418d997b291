#pragma once
// The program's one window on Windows: the microphone picture, the selectors
// for the keys P1 to P4 of the checked radio model, the status lines, the
// buttons, the menus and the hex view of the open setup file. It is built
// from the window's description (WindowDescription.h); what its commands do
// is the editor's (KeyEditor.h), which it shows.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keys/KeyFunctionTable.h"
#include "keys/SetupFile.h"
#include "toolkit/ATBinHex.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Form.h"
#include "toolkit/Image.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"
#include "core/KeyEditor.h"

namespace palvero {

// The menu bar of the window's description, whole from its construction.
class TDescribedMenuBar : public TMainMenu {
 public:
  TDescribedMenuBar();
  // Raises std::logic_error for a name the bar does not have.
  TMenuItem& Entry(const char* name) const;
};

class TForm1 : public TForm, private TEditorView {
 public:
  TForm1();
  ~TForm1() override;

  // The menu and the controls. The controls are made in the order of the
  // window's description, which the Tab order follows. The checked model's
  // selector stands right after its key label in z-order, the other
  // models' hidden ones after it, so that assistive tools name the shown
  // selector after its key. The FTM-200 selectors (ComboBox7 to ComboBox10)
  // get their windows the first time that model is chosen.
  TDescribedMenuBar MainMenu1;
  TMenuItem& MenuItem1 = MainMenu1.Entry("MenuItem1");    // &File
  TMenuItem& MenuItem2 = MainMenu1.Entry("MenuItem2");    //   Open setup file
  TMenuItem& MenuItem4 = MainMenu1.Entry("MenuItem4");    //   Save setup file
  TMenuItem& MenuItem5 = MainMenu1.Entry("MenuItem5");    //   -
  TMenuItem& MenuItem6 = MainMenu1.Entry("MenuItem6");    //   Close program
  TMenuItem& MenuItem12 = MainMenu1.Entry("MenuItem12");  // &Radio
  TMenuItem& MenuItem13 = MainMenu1.Entry("MenuItem13");  //   FTM 200
  TMenuItem& MenuItem16 = MainMenu1.Entry("MenuItem16");  //   FTM 300
  TMenuItem& MenuItem3 = MainMenu1.Entry("MenuItem3");    // Language
  TMenuItem& MenuItem7 = MainMenu1.Entry("MenuItem7");    //   English
  TMenuItem& MenuItem9 = MainMenu1.Entry("MenuItem9");    //   Polski
  TMenuItem& MenuItem8 = MainMenu1.Entry("MenuItem8");    // &About

  TImage Image3;
  TButton Button1{*this}, Button4{*this}, Button3{*this};
  TLabel Label1{*this};
  TComboBox ComboBox1{*this}, ComboBox7{*this};
  TLabel Label2{*this};
  TComboBox ComboBox2{*this}, ComboBox8{*this};
  TLabel Label9{*this};
  TComboBox ComboBox3{*this}, ComboBox9{*this};
  TLabel Label10{*this};
  TComboBox ComboBox4{*this}, ComboBox10{*this};
  TLabel Label4{*this}, Label6{*this}, Label5{*this}, Label3{*this};
  TATBinHex ATBinHex1{*this};
  TOpenDialog OpenDialog1;

  TKeyEditor Editor{*this, TPlatform::Windows, static_cast<int>(sizeof(void*) * 8)};
  // The open file, read-only: what it holds is the editor's to change.
  const TSetupFile& SetupFile = Editor.SetupFile();

  // The files named on the command line, opened once the window is on screen
  // with the stored preferences applied (TKeyEditor::OpenFromCommandLine).
  void OpenOnShow(std::vector<std::string> paths) { startFiles_ = std::move(paths); }

  // Handlers. A click on a button or menu entry with a command runs the
  // handler of its name (Button4 runs Button4Click), which runs the row's
  // command through the editor (TKeyEditor::Run). Virtual, so that a form
  // made from this one can take a click over.
  void FormShow();
  void FormShown();
  void FormClose();
  virtual void Button1Click();
  virtual void Button4Click();
  virtual void Button3Click();
  virtual void MenuItem2Click();
  virtual void MenuItem4Click();
  virtual void MenuItem6Click();
  virtual void MenuItem8Click();
  virtual void MenuItem13Click();
  virtual void MenuItem16Click();
  virtual void MenuItem7Click();
  virtual void MenuItem9Click();

  void LoadSetupFile(const std::string& path);
  void FormDropFiles(const std::vector<std::string>& paths);

  TRadioModel CheckedModel() const;
  TUiLanguage CheckedLanguage() const;
  // The four selectors P1 to P4 of a model.
  std::array<TComboBox*, 4> Selectors(TRadioModel model);
  bool SaveEnabled() const;

 private:
  void CreateControls();
  void ConnectHandlers();
  TComboBox& Selector(int key) const;
  // The label P1 to P4 of a key, which names its selectors.
  TLabel& KeyLabel(int key);

  // What the editor asks of the window.
  int SelectedRow(int key) const override;
  std::string SelectorText(int key) const override;
  void SelectRow(int key, int row) override;
  void SelectStartRow(TRadioModel model, int key, int row) override;
  void ShowUnlisted(int key, const std::string& text) override;
  void CloseLists() override;
  void ShowModel(TRadioModel model) override;
  void ShowLanguage(TUiLanguage language) override;
  void SetCaption(const char* name, const std::string& caption) override;
  void SetLine(TTextLine line, const std::string& text) override;
  void RepaintLine(TTextLine line) override;
  void SetSaveEnabled(bool enabled) override;
  void ShowFile(const TReadOnlyStream& stream, const THexArea& area) override;
  void HideFile() override;
  std::optional<std::string> ChooseFile(const TOpenPreset& preset) override;
  void ShowMessage(const std::string& text) override;
  void CloseWindow() override;
  TLabel& Line(TTextLine line);

  std::vector<std::string> startFiles_;
};

// The main window, while it exists.
extern TForm1* Form1;

}  // namespace palvero
