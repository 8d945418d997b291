#pragma once
// The program's one window: the microphone picture, the selectors for the
// keys P1 to P4 of the checked radio model, the status lines, the buttons,
// the menus and the hex view of the open setup file.
#include <array>
#include <string>

#include "keys/KeyFunctionTable.h"
#include "keys/SetupFile.h"
#include "toolkit/ATBinHex.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Form.h"
#include "toolkit/Image.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"
#include "window/Languages.h"

namespace palvero {

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  // The menu and the controls, in the order they are created: the Tab order
  // follows it, and each key label stands just before its selectors so that
  // assistive tools name the selectors after their key.
  TMainMenu MainMenu1;
  TMenuItem& MenuItem1;   // &File
  TMenuItem& MenuItem2;   //   Open setup file
  TMenuItem& MenuItem4;   //   Save setup file
  TMenuItem& MenuItem5;   //   -
  TMenuItem& MenuItem6;   //   Close program
  TMenuItem& MenuItem12;  // &Radio
  TMenuItem& MenuItem13;  //   FTM 200
  TMenuItem& MenuItem16;  //   FTM 300
  TMenuItem& MenuItem3;   // Language
  TMenuItem& MenuItem7;   //   English
  TMenuItem& MenuItem9;   //   Polski
  TMenuItem& MenuItem8;   // &About

  TImage Image3;
  TButton Button1, Button4, Button3;
  TLabel Label1;
  TComboBox ComboBox1, ComboBox7;
  TLabel Label2;
  TComboBox ComboBox2, ComboBox8;
  TLabel Label9;
  TComboBox ComboBox3, ComboBox9;
  TLabel Label10;
  TComboBox ComboBox4, ComboBox10;
  TLabel Label4, Label6, Label5, Label3;
  TATBinHex ATBinHex1;
  TOpenDialog OpenDialog1;

  TSetupFile SetupFile;

  // Handlers.
  void FormShow();
  void FormClose();
  void Button1Click();
  void Button4Click();
  void Button3Click();
  void MenuItem2Click();
  void MenuItem4Click();
  void MenuItem6Click();
  void MenuItem8Click();
  void MenuItem13Click();
  void MenuItem16Click();
  void MenuItem7Click();
  void MenuItem9Click();

  void LoadSetupFile(const std::string& path);

  TRadioModel CheckedModel() const;
  TUiLanguage CheckedLanguage() const;
  // The four selectors P1 to P4 of a model.
  std::array<TComboBox*, 4> Selectors(TRadioModel model);
  bool SaveEnabled() const;

 private:
  void ApplyModel(TRadioModel model);
  void ApplyLanguage(TUiLanguage language);
  void ReleaseSetupFile();
  void SetSaveEnabled(bool enabled);
};

// The main window, while it exists.
extern TForm1* Form1;

}  // namespace palvero
