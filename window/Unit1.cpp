#include "Unit1.h"

#include <cstdio>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "preferences/Settings.h"
#include "resources/resource.h"
#include "resources/Version.h"

namespace palvero {

TForm1* Form1 = nullptr;

namespace {

constexpr COLORREF kBackground = RGB(239, 239, 239);
constexpr int kItemHeight = 15;
constexpr int kDropDownCount = 8;

// What a row of the layout makes.
enum class TKind {
  Button,
  Label,          // one line, its box sized to its text
  TextBox,        // a fixed box, the text wrapped inside
  PictureCaption, // a fixed box over the picture, centred, the picture showing through
  Selector,       // an editable drop-down list
  LaterSelector,  // the same, hidden at start: its window is made on first use
  HexView,        // the open file's bytes
};

using TMember = std::variant<TButton TForm1::*, TLabel TForm1::*, TComboBox TForm1::*,
                             TATBinHex TForm1::*>;

struct TLayoutRow {
  const char* Name;
  TMember Member;
  TKind Kind;
  int Left, Top, Width, Height;  // a Label's width and height follow its text
  const char* Caption;
  TFont Font;
};

constexpr TFont kPlain{};
constexpr TFont kBold{0, true, CLR_INVALID};
constexpr TFont kKey{18, true, CLR_INVALID};
constexpr TFont kStatus{0, true, RGB(0, 128, 0)};
constexpr TFont kModel{19, true, RGB(255, 255, 255)};

// The window's controls in Tab order (the order screen readers read them).
const TLayoutRow kLayout[] = {
    // name        member               kind                   left  top width height caption                 font
    {"Button1",    &TForm1::Button1,    TKind::Button,           16, 320,  96, 33, texts::Button1.English, kPlain},
    {"Button4",    &TForm1::Button4,    TKind::Button,          128, 320,  96, 33, texts::Button4.English, kPlain},
    {"Button3",    &TForm1::Button3,    TKind::Button,          240, 320, 112, 33, texts::Button3.English, kPlain},
    {"Label1",     &TForm1::Label1,     TKind::Label,            14,  34,   0,  0, "P1",                   kKey},
    {"ComboBox1",  &TForm1::ComboBox1,  TKind::Selector,         32,  32, 144, 23, "",                     kPlain},
    {"ComboBox7",  &TForm1::ComboBox7,  TKind::LaterSelector,    32,  32, 144, 23, "",                     kPlain},
    {"Label2",     &TForm1::Label2,     TKind::Label,            14,  67,   0,  0, "P2",                   kKey},
    {"ComboBox2",  &TForm1::ComboBox2,  TKind::Selector,         32,  66, 144, 23, "",                     kPlain},
    {"ComboBox8",  &TForm1::ComboBox8,  TKind::LaterSelector,    32,  66, 144, 23, "",                     kPlain},
    {"Label9",     &TForm1::Label9,     TKind::Label,            14, 104,   0,  0, "P3",                   kKey},
    {"ComboBox3",  &TForm1::ComboBox3,  TKind::Selector,         32, 101, 144, 23, "",                     kPlain},
    {"ComboBox9",  &TForm1::ComboBox9,  TKind::LaterSelector,    32, 101, 144, 23, "",                     kPlain},
    {"Label10",    &TForm1::Label10,    TKind::Label,            14, 138,   0,  0, "P4",                   kKey},
    {"ComboBox4",  &TForm1::ComboBox4,  TKind::Selector,         32, 136, 144, 23, "",                     kPlain},
    {"ComboBox10", &TForm1::ComboBox10, TKind::LaterSelector,    32, 136, 144, 23, "",                     kPlain},
    {"Label4",     &TForm1::Label4,     TKind::PictureCaption,  233, 214,  88, 26, texts::Ftm300,          kModel},
    {"Label6",     &TForm1::Label6,     TKind::Label,            14, 232,   0,  0, "   ",                  kStatus},
    {"Label5",     &TForm1::Label5,     TKind::Label,            14, 256,   0,  0, texts::Label5.English,  kBold},
    {"Label3",     &TForm1::Label3,     TKind::TextBox,          14, 280, 344, 32, texts::Label3.English,  kBold},
    {"ATBinHex1",  &TForm1::ATBinHex1,  TKind::HexView,          16, 392, 647, 360, "",                    kPlain},
};

TLabel::Options LabelOptions(TKind kind) {
  switch (kind) {
    case TKind::Label: return {true, false, TAlignment::Left, false};
    case TKind::TextBox: return {false, true, TAlignment::Left, false};
    case TKind::PictureCaption: return {false, false, TAlignment::Center, true};
    default: throw std::logic_error("not a kind of label");
  }
}

std::vector<std::string> FunctionNames(TRadioModel model) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  std::vector<std::string> names;
  for (int row = 0; row < table.Count(); ++row) names.emplace_back(table.Name(row));
  return names;
}

}  // namespace

TForm1::TForm1()
    : TForm(ProgramTitle, 379, 368, kBackground),
      MenuItem1(MainMenu1.AddMenu("MenuItem1", texts::MenuItem1.English)),
      MenuItem2(MenuItem1.Add("MenuItem2", texts::MenuItem2.English, CtrlO)),
      MenuItem4(MenuItem1.Add("MenuItem4", texts::MenuItem4.English, CtrlS)),
      MenuItem5(MenuItem1.AddSeparator("MenuItem5")),
      MenuItem6(MenuItem1.Add("MenuItem6", texts::MenuItem6.English)),
      MenuItem12(MainMenu1.AddMenu("MenuItem12", texts::MenuItem12.English)),
      MenuItem13(MenuItem12.Add("MenuItem13", texts::Ftm200)),
      MenuItem16(MenuItem12.Add("MenuItem16", texts::Ftm300)),
      MenuItem3(MainMenu1.AddMenu("MenuItem3", texts::MenuItem3AtStart)),
      MenuItem7(MenuItem3.Add("MenuItem7", "English")),
      MenuItem9(MenuItem3.Add("MenuItem9", "Polski")),
      MenuItem8(MainMenu1.AddCommand("MenuItem8", texts::MenuItem8.English, true)),
      Image3(*this, 176, 16, IDR_MICROPHONE) {
  SetMenu(MainMenu1);
  CreateControls();

  MenuItem16.SetChecked(true);
  MenuItem7.SetChecked(true);
  MenuItem4.SetEnabled(false);
  Button4.SetEnabled(false);

  // The FTM-200 selectors keep their items and rows until they get their windows.
  for (TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
    const std::vector<std::string> names = FunctionNames(model);
    std::array<TComboBox*, 4> selectors = Selectors(model);
    for (int k = 0; k < 4; ++k) {
      selectors[k]->SetItems(names);
      selectors[k]->SetItemIndex(TKeyFunctionTable::DefaultRows[k]);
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

void TForm1::CreateControls() {
  for (const TLayoutRow& row : kLayout) {
    std::visit(
        [&](auto member) {
          auto& control = this->*member;
          using T = std::remove_reference_t<decltype(control)>;
          if constexpr (std::is_same_v<T, TButton>) {
            if (row.Kind != TKind::Button) throw std::logic_error(std::string(row.Name) + ": not a button");
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height, row.Caption, row.Font);
          } else if constexpr (std::is_same_v<T, TComboBox>) {
            if (row.Kind != TKind::Selector && row.Kind != TKind::LaterSelector)
              throw std::logic_error(std::string(row.Name) + ": not a selector");
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height, kItemHeight,
                           kDropDownCount,
                           row.Kind == TKind::LaterSelector ? TComboBox::TCreation::OnFirstUse
                                                            : TComboBox::TCreation::Now,
                           row.Font);
          } else if constexpr (std::is_same_v<T, TATBinHex>) {
            if (row.Kind != TKind::HexView) throw std::logic_error(std::string(row.Name) + ": not a hex view");
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height);
          } else {
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height, row.Caption,
                           LabelOptions(row.Kind), row.Font);
          }
        },
        row.Member);
  }
}

// The window goes first, while the controls, menu and picture it handles live.
TForm1::~TForm1() {
  DestroyHandle();
  ATBinHex1.OpenStream(nullptr, false);
  if (Form1 == this) Form1 = nullptr;
}

namespace {

// What the stored preferences do to the window, and the tokens it stores.
TSettingsCommands SettingsCommands(TForm1& form) {
  return {
      [&form] { form.MenuItem13.Click(); },
      [&form] { form.MenuItem16.Click(); },
      [&form] { form.MenuItem7.Click(); },
      [&form] { form.MenuItem9.Click(); },
      [&form] { return std::string(form.MenuItem13.Checked() ? Ftm200Token : Ftm300Token); },
      [&form] { return std::string(form.MenuItem9.Checked() ? PolishToken : EnglishToken); },
  };
}

}  // namespace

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

  SetSaveEnabled(true);
  ATBinHex1.OpenStream(SetupFile.SetupStream(), true);
  ATBinHex1.Reload();
  ATBinHex1.Scroll(TSetupFile::KeyAreaOffset, 0, 3, true);
  ATBinHex1.SetSelection(TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, false, true);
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
