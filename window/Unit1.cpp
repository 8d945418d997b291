#include "Unit1.h"

#include <cstdio>

#include "preferences/Settings.h"
#include "resources/resource.h"

namespace palvero {

TForm1* Form1 = nullptr;

namespace {

constexpr COLORREF kBackground = RGB(239, 239, 239);
constexpr int kItemHeight = 15;
constexpr int kDropDownCount = 8;

TLabel::Options FixedSize(bool wordWrap = false) { return {false, wordWrap, TAlignment::Left, false}; }
constexpr TLabel::Options kAutoSize{};

std::vector<std::string> FunctionNames(TRadioModel model) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  std::vector<std::string> names;
  for (int row = 0; row < table.Count(); ++row) names.emplace_back(table.Name(row));
  return names;
}

}  // namespace

TForm1::TForm1()
    : TForm("PALVERO 1.1", 379, 368, kBackground),
      MenuItem1(MainMenu1.AddMenu("MenuItem1", "&File")),
      MenuItem2(MenuItem1.Add("MenuItem2", "Open setup file", CtrlO)),
      MenuItem4(MenuItem1.Add("MenuItem4", "Save setup file", CtrlS)),
      MenuItem5(MenuItem1.AddSeparator("MenuItem5")),
      MenuItem6(MenuItem1.Add("MenuItem6", "Close program")),
      MenuItem12(MainMenu1.AddMenu("MenuItem12", "&Radio")),
      MenuItem13(MenuItem12.Add("MenuItem13", "FTM 200")),
      MenuItem16(MenuItem12.Add("MenuItem16", "FTM 300")),
      MenuItem3(MainMenu1.AddMenu("MenuItem3", "Language")),
      MenuItem7(MenuItem3.Add("MenuItem7", "English")),
      MenuItem9(MenuItem3.Add("MenuItem9", "Polski")),
      MenuItem8(MainMenu1.AddCommand("MenuItem8", "&About", true)),
      Image3(*this, 176, 16, IDR_MICROPHONE),
      Button1(*this, "Button1", 16, 320, 96, 33, "Open file"),
      Button4(*this, "Button4", 128, 320, 96, 33, "Save file"),
      Button3(*this, "Button3", 240, 320, 112, 33, "Close program"),
      Label1(*this, "Label1", 14, 34, 0, 0, "P1", kAutoSize),
      ComboBox1(*this, "ComboBox1", 32, 32, 144, 23, kItemHeight, kDropDownCount),
      ComboBox7(*this, "ComboBox7", 32, 32, 144, 23, kItemHeight, kDropDownCount),
      Label2(*this, "Label2", 14, 67, 0, 0, "P2", kAutoSize),
      ComboBox2(*this, "ComboBox2", 32, 66, 144, 23, kItemHeight, kDropDownCount),
      ComboBox8(*this, "ComboBox8", 32, 66, 144, 23, kItemHeight, kDropDownCount),
      Label9(*this, "Label9", 14, 104, 0, 0, "P3", kAutoSize),
      ComboBox3(*this, "ComboBox3", 32, 101, 144, 23, kItemHeight, kDropDownCount),
      ComboBox9(*this, "ComboBox9", 32, 101, 144, 23, kItemHeight, kDropDownCount),
      Label10(*this, "Label10", 14, 138, 0, 0, "P4", kAutoSize),
      ComboBox4(*this, "ComboBox4", 32, 136, 144, 23, kItemHeight, kDropDownCount),
      ComboBox10(*this, "ComboBox10", 32, 136, 144, 23, kItemHeight, kDropDownCount),
      Label4(*this, "Label4", 233, 214, 88, 26, "FTM 300", {false, false, TAlignment::Center, true}),
      Label6(*this, "Label6", 14, 232, 0, 0, "   ", kAutoSize),
      Label5(*this, "Label5", 14, 256, 0, 0, "File size: ", kAutoSize),
      Label3(*this, "Label3", 14, 280, 344, 32, "File", FixedSize(true)) {
  SetMenu(MainMenu1);
  ATBinHex1.Create(Handle(), 16, 392, 647, 360, 99);

  MenuItem16.SetChecked(true);
  MenuItem7.SetChecked(true);
  MenuItem4.SetEnabled(false);
  Button4.SetEnabled(false);

  Label4.SetFont({19, true, RGB(255, 255, 255)});
  for (TLabel* key : {&Label1, &Label2, &Label9, &Label10}) key->SetFont({18, true, CLR_INVALID});
  Label6.SetFont({0, true, RGB(0, 128, 0)});
  Label5.SetFont({0, true, CLR_INVALID});
  Label3.SetFont({0, true, CLR_INVALID});

  for (TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
    const std::vector<std::string> names = FunctionNames(model);
    std::array<TComboBox*, 4> selectors = Selectors(model);
    for (int k = 0; k < 4; ++k) {
      selectors[k]->SetItems(names);
      selectors[k]->SetItemIndex(TKeyFunctionTable::DefaultRows[k]);
      selectors[k]->SetVisible(model == TRadioModel::FTM300);
    }
  }

  OpenDialog1.DefaultExt = ".*.dat";

  OnShow = [this] { FormShow(); };
  OnClose = [this] { FormClose(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  MenuItem2.OnClick = [this] { MenuItem2Click(); };
  MenuItem4.OnClick = [this] { MenuItem4Click(); };
  MenuItem6.OnClick = [this] { MenuItem6Click(); };
  MenuItem8.OnClick = [this] { MenuItem8Click(); };
  MenuItem13.OnClick = [this] { MenuItem13Click(); };
  MenuItem16.OnClick = [this] { MenuItem16Click(); };
  MenuItem7.OnClick = [this] { MenuItem7Click(); };
  MenuItem9.OnClick = [this] { MenuItem9Click(); };
  Form1 = this;
}

TForm1::~TForm1() {
  ATBinHex1.OpenStream(nullptr, false);
  if (Form1 == this) Form1 = nullptr;
}

TSettingsCommands SettingsCommands(TForm1& form) {
  return {
      [&form] { form.MenuItem13.Click(); },
      [&form] { form.MenuItem16.Click(); },
      [&form] { form.MenuItem7.Click(); },
      [&form] { form.MenuItem9.Click(); },
      [&form] { return std::string(form.MenuItem13.Checked() ? "menuitem13" : "menuitem16"); },
      [&form] { return std::string(form.MenuItem9.Checked() ? "PL" : "EN"); },
  };
}

void TForm1::FormShow() { ReadSettings(SettingsCommands(*this)); }

void TForm1::FormClose() { WriteSettings(SettingsCommands(*this)); }

TRadioModel TForm1::CheckedModel() const {
  return MenuItem13.Checked() ? TRadioModel::FTM200 : TRadioModel::FTM300;
}

TUiLanguage TForm1::CheckedLanguage() const {
  return MenuItem9.Checked() ? TUiLanguage::Polish : TUiLanguage::English;
}

std::array<TComboBox*, 4> TForm1::Selectors(TRadioModel model) {
  if (model == TRadioModel::FTM200) return {&ComboBox7, &ComboBox8, &ComboBox9, &ComboBox10};
  return {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4};
}

bool TForm1::SaveEnabled() const { return Button4.Enabled(); }

void TForm1::SetSaveEnabled(bool enabled) {
  // Disabling would hand the focus on to "Close program", where the next
  // Space ends the program: "Open file" takes it instead.
  if (!enabled && GetFocus() == Button4.Handle()) SetFocus(Button1.Handle());
  Button4.SetEnabled(enabled);
  MenuItem4.SetEnabled(enabled);
}

// The hex view lets go of the stream before the file is closed.
void TForm1::ReleaseSetupFile() {
  ATBinHex1.OpenStream(nullptr, true);
  SetupFile.Close();
  SetSaveEnabled(false);
}

void TForm1::Button1Click() {
  const bool ftm200 = CheckedModel() == TRadioModel::FTM200;
  OpenDialog1.FileName = ftm200 ? "SYSFTM200D.dat" : "SYSFTM300D.dat";
  OpenDialog1.Filter = ftm200 ? "FTM-200|SYSFTM200D.dat" : "FTM-300|SYSFTM300D.dat";
  if (!OpenDialog1.Execute(Handle())) return;
  LoadSetupFile(OpenDialog1.FileName);
}

void TForm1::LoadSetupFile(const std::string& path) {
  const TUiLanguage language = CheckedLanguage();
  if (SetupFile.IsOpen()) ReleaseSetupFile();
  SetupFile.Open(path);
  Label3.SetText(path);
  Label3.Repaint();
  Label5.SetText(texts::Label5.In(language) + std::to_string(SetupFile.Size()) +
                 texts::SizeUnit.In(language));
  Label6.Repaint();
  SetupFile.Load();
  Label6.SetText(texts::Loaded.In(language));

  const TRadioModel model = CheckedModel();
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  const std::array<TComboBox*, 4> selectors = Selectors(model);
  for (int k = 0; k < TSetupFile::KeyCount; ++k)
    if (std::optional<int> row = table.Decode(SetupFile.KeyCode(k)))
      selectors[k]->SetItemIndex(*row);

  ATBinHex1.OpenStream(SetupFile.SetupStream(), true);
  ATBinHex1.Reload();
  ATBinHex1.Scroll(TSetupFile::KeyAreaOffset, 0, 3, true);
  ATBinHex1.SetSelection(TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, false, true);
  SetSaveEnabled(true);
}

void TForm1::Button4Click() {
  const TRadioModel model = CheckedModel();
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  const std::array<TComboBox*, 4> selectors = Selectors(model);
  // A list still down (Ctrl+S) is closed first: the save takes what is shown.
  for (TComboBox* selector : selectors) selector->CloseList();
  for (int k = 0; k < TSetupFile::KeyCount; ++k)
    SetupFile.SetKeyCode(k, table.Encode(selectors[k]->ItemIndex()));
  Label6.SetText(texts::Reloading);
  Label6.Repaint();
  SetupFile.WriteBack();
  Label6.SetText(texts::Saved.In(CheckedLanguage()));
  ReleaseSetupFile();
}

void TForm1::Button3Click() { Close(); }

void TForm1::MenuItem2Click() { Button1.Click(); }
void TForm1::MenuItem4Click() { Button4.Click(); }
void TForm1::MenuItem6Click() { Button3.Click(); }

void TForm1::MenuItem8Click() {
  char text[200];
  std::snprintf(text, sizeof text, texts::About.In(CheckedLanguage()),
                static_cast<int>(sizeof(void*) * 8));
  ShowMessage(Handle(), text);
}

void TForm1::MenuItem13Click() { ApplyModel(TRadioModel::FTM200); }
void TForm1::MenuItem16Click() { ApplyModel(TRadioModel::FTM300); }
void TForm1::MenuItem7Click() { ApplyLanguage(TUiLanguage::English); }
void TForm1::MenuItem9Click() { ApplyLanguage(TUiLanguage::Polish); }

void TForm1::ApplyModel(TRadioModel model) {
  const bool ftm200 = model == TRadioModel::FTM200;
  TMenuItem& entry = ftm200 ? MenuItem13 : MenuItem16;
  MenuItem13.SetChecked(ftm200);
  MenuItem16.SetChecked(!ftm200);
  Label4.SetText(entry.Caption());
  const TRadioModel other = ftm200 ? TRadioModel::FTM300 : TRadioModel::FTM200;
  const std::array<TComboBox*, 4> shown = Selectors(model), hidden = Selectors(other);
  for (int k = 0; k < 4; ++k) {
    shown[k]->SetVisible(true);
    hidden[k]->SetVisible(false);
    shown[k]->SetItemIndex(TKeyFunctionTable::DefaultRows[k]);
  }
  const TUiLanguage language = CheckedLanguage();
  Label3.SetText(texts::Label3.In(language));
  Label5.SetText(texts::Label5.In(language));
  Label6.SetText("");
  Label6.Repaint();
  ReleaseSetupFile();
}

void TForm1::ApplyLanguage(TUiLanguage language) {
  const bool polish = language == TUiLanguage::Polish;
  MenuItem9.SetChecked(polish);
  MenuItem7.SetChecked(!polish);
  Label6.SetText("");
  Label5.SetText(texts::Label5.In(language));
  Label3.SetText(texts::Label3.In(language));
  Button1.SetText(texts::Button1.In(language));
  Button4.SetText(texts::Button4.In(language));
  Button3.SetText(texts::Button3.In(language));
  MenuItem1.SetCaption(texts::MenuItem1.In(language));
  MenuItem12.SetCaption(texts::MenuItem12.In(language));
  MenuItem3.SetCaption(texts::MenuItem3.In(language));
  MenuItem8.SetCaption(texts::MenuItem8.In(language));
  MenuItem2.SetCaption(texts::MenuItem2.In(language));
  MenuItem4.SetCaption(texts::MenuItem4.In(language));
  MenuItem6.SetCaption(texts::MenuItem6.In(language));
  ReleaseSetupFile();
}

}  // namespace palvero
