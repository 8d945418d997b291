/*
 * Builds the program's window from the window description's rows and shows what the TKeyEditor
 * asks through the TEditorView overrides. The menu bar is made by MenuEntry. CreateControls maps
 * each row's name to a member through kMembers and dispatches on the member's type with
 * std::visit. The constructor fills both models' selectors, sets the starting checks and wires
 * every event to its handler. Clicks reach the editor, which calls back into the overrides, and
 * these pick a key's selector by the editor's current model. Stored preferences are read on show
 * and written on close by clicking menu entries.
 */
#include "Unit1.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "preferences/Settings.h"
#include "window/WindowDescription.h"
#include "resources/resource.h"
#include "resources/Version.h"

namespace palvero {

// Set at the end of the constructor. The destructor clears it only while it still points to that
// window.
TForm1* Form1 = nullptr;

namespace {

using TMember = std::variant<TButton TForm1::*, TLabel TForm1::*, TComboBox TForm1::*,
                             TATBinHex TForm1::*>;

// The members behind the controls of the window's description.
const std::pair<const char*, TMember> kMembers[] = {
    {"Button1", &TForm1::Button1},       {"Button4", &TForm1::Button4},
    {"Button3", &TForm1::Button3},       {"Label1", &TForm1::Label1},
    {"ComboBox1", &TForm1::ComboBox1},   {"ComboBox7", &TForm1::ComboBox7},
    {"Label2", &TForm1::Label2},         {"ComboBox2", &TForm1::ComboBox2},
    {"ComboBox8", &TForm1::ComboBox8},   {"Label9", &TForm1::Label9},
    {"ComboBox3", &TForm1::ComboBox3},   {"ComboBox9", &TForm1::ComboBox9},
    {"Label10", &TForm1::Label10},       {"ComboBox4", &TForm1::ComboBox4},
    {"ComboBox10", &TForm1::ComboBox10}, {"Label4", &TForm1::Label4},
    {"Label6", &TForm1::Label6},         {"Label5", &TForm1::Label5},
    {"Label3", &TForm1::Label3},         {"ATBinHex1", &TForm1::ATBinHex1},
};

// The search is linear by name. A description row without a member raises here, which stops
// construction; SetCaption relies on the same raise for an unknown name.
TMember MemberOf(std::string_view name) {
  for (const auto& [memberName, member] : kMembers)
    if (name == memberName) return member;
  throw std::logic_error("TForm1 has no control " + std::string(name));
}

COLORREF ColorOf(const ui::TRgb& rgb) { return RGB(rgb.R, rgb.G, rgb.B); }

TFont FontOf(const ui::TFontStyle& font) {
  // A font that names no colour passes CLR_INVALID.
  return {font.Height, font.Bold, font.Color ? ColorOf(*font.Color) : CLR_INVALID};
}

// The three label kinds differ only in these options; PictureCaption is the only centred one. Any
// other kind raises, which is how CreateControls rejects a label member given another kind's row.
TLabel::Options LabelOptions(ui::TControlKind kind) {
  switch (kind) {
    case ui::TControlKind::Label: return {true, false, TAlignment::Left, false};
    case ui::TControlKind::TextBox: return {false, true, TAlignment::Left, false};
    case ui::TControlKind::PictureCaption: return {false, false, TAlignment::Center, true};
    default: throw std::logic_error("not a kind of label");
  }
}

// The menu bar of the window's description, made when the first of its
// entries is asked for.
TMenuItem& MenuEntry(TMainMenu& menu, const char* name) {
  // The bar is built whole on the first call, detected by its first row's name being absent. Later
  // calls only look an entry up, and the constructor's first initializer makes that first call.
  if (!menu.Find(ui::Menus().front().Name)) {
    for (const ui::TMenuRow& entry : ui::Menus()) {
      const std::string caption = entry.AtStart ? entry.AtStart : entry.Caption.English;
      // Only Ctrl shortcuts are made. A row whose key is 0 gets none.
      const TShortCut shortCut = entry.Shortcut.Key
          ? TShortCut{FCONTROL, static_cast<WORD>(entry.Shortcut.Key), entry.Shortcut.Text}
          : NoShortCut;
      switch (entry.Kind) {
        case ui::TMenuKind::Menu: menu.AddMenu(entry.Name, caption); break;
        case ui::TMenuKind::Entry:
        // Find looks among entries already added, so a parent's row must come before its entries.
        case ui::TMenuKind::Check: menu.Find(entry.Parent)->Add(entry.Name, caption, shortCut); break;
        case ui::TMenuKind::Separator: menu.Find(entry.Parent)->AddSeparator(entry.Name); break;
        case ui::TMenuKind::BarCommand: menu.AddCommand(entry.Name, caption, true); break;
      }
    }
  }
  TMenuItem* item = menu.Find(name);
  // A name the description lacks raises rather than leaving a reference unbound.
  if (!item) throw std::logic_error(std::string("no menu entry ") + name);
  return *item;
}

}  // namespace

// The menu references bind in their declaration order, after MainMenu1 exists. The picture takes
// its place from the description.
TForm1::TForm1()
    : TForm(ProgramTitle, ui::Window().ClientWidth, ui::Window().ClientHeight,
            ColorOf(ui::Window().Background)),
      MenuItem1(MenuEntry(MainMenu1, "MenuItem1")),
      MenuItem2(MenuEntry(MainMenu1, "MenuItem2")),
      MenuItem4(MenuEntry(MainMenu1, "MenuItem4")),
      MenuItem5(MenuEntry(MainMenu1, "MenuItem5")),
      MenuItem6(MenuEntry(MainMenu1, "MenuItem6")),
      MenuItem12(MenuEntry(MainMenu1, "MenuItem12")),
      MenuItem13(MenuEntry(MainMenu1, "MenuItem13")),
      MenuItem16(MenuEntry(MainMenu1, "MenuItem16")),
      MenuItem3(MenuEntry(MainMenu1, "MenuItem3")),
      MenuItem7(MenuEntry(MainMenu1, "MenuItem7")),
      MenuItem9(MenuEntry(MainMenu1, "MenuItem9")),
      MenuItem8(MenuEntry(MainMenu1, "MenuItem8")),
      Image3(*this, ui::Window().PictureLeft, ui::Window().PictureTop, IDR_MICROPHONE) {
  SetMenu(MainMenu1);
  CreateControls();

  // The window starts with FTM 300 and English checked and with saving off, as no file is open
  // yet; the stored preferences may change this on show.
  MenuItem16.SetChecked(true);
  MenuItem7.SetChecked(true);
  MenuItem4.SetEnabled(false);
  Button4.SetEnabled(false);

  // The FTM-200 selectors keep their items and rows until they get their windows.
  for (TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
    const std::vector<std::string> names = TKeyEditor::FunctionNames(model);
    std::array<TComboBox*, 4> selectors = Selectors(model);
    for (int k = 0; k < 4; ++k) {
      selectors[k]->SetItems(names);
      // Key k starts on DefaultRows[k] for both models.
      selectors[k]->SetItemIndex(TKeyFunctionTable::DefaultRows[k]);
    }
  }

  OpenDialog1.DefaultExt = ".*.dat";

  // OnShow reads the stored preferences first. OnShown opens the command-line file afterwards, so
  // a model named by the file's name overrides the stored one.
  OnShow = [this] { FormShow(); };
  OnShown = [this] { FormShown(); };
  AcceptDroppedFiles([this](const std::vector<std::string>& paths) { FormDropFiles(paths); });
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
  // Set last, after every handler is wired.
  Form1 = this;
}

// Controls are made in the description's row order, always with the English caption. For the first
// three member types the row's kind is checked before creation, and a mismatch raises.
void TForm1::CreateControls() {
  const ui::TWindowFrame& window = ui::Window();
  for (const ui::TControlRow& row : ui::Controls()) {
    const TFont font = FontOf(row.Font);
    const char* caption = row.Caption.English;
    std::visit(
        [&](auto member) {
          auto& control = this->*member;
          using T = std::remove_reference_t<decltype(control)>;
          if constexpr (std::is_same_v<T, TButton>) {
            if (row.Kind != ui::TControlKind::Button)
              throw std::logic_error(std::string(row.Name) + ": not a button");
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height, caption, font);
          } else if constexpr (std::is_same_v<T, TComboBox>) {
            if (row.Kind != ui::TControlKind::Selector && row.Kind != ui::TControlKind::LaterSelector)
              throw std::logic_error(std::string(row.Name) + ": not a selector");
            // A LaterSelector row gets its window on first use; a Selector row gets it now.
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height,
                           window.SelectorItemHeight, window.SelectorRows,
                           row.Kind == ui::TControlKind::LaterSelector ? TComboBox::TCreation::OnFirstUse
                                                                       : TComboBox::TCreation::Now,
                           font);
          } else if constexpr (std::is_same_v<T, TATBinHex>) {
            if (row.Kind != ui::TControlKind::HexView)
              throw std::logic_error(std::string(row.Name) + ": not a hex view");
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height);
          } else {
            // Only TLabel members reach this branch; LabelOptions raises for a kind that is not a
            // label.
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height, caption,
                           LabelOptions(row.Kind), font);
          }
        },
        MemberOf(row.Name));
  }
}

// The window goes first, while the controls, menu and picture it handles live.
TForm1::~TForm1() {
  DestroyHandle();
  // Editor is declared after ATBinHex1, so it is destroyed first. The hex view drops any stream
  // here, before its setup file goes.
  ATBinHex1.OpenStream(nullptr, false);
  if (Form1 == this) Form1 = nullptr;
}

namespace {

// The stored preferences run the menu entries' clicks, as the user would.
TSettingsCommands SettingsCommands(TForm1& form) {
  // Each preference runs the same entry handler a user's click would, through the editor's
  // SelectModel or SelectLanguage.
  return form.Editor.SettingsCommands([&form](const char* entry) { form.MainMenu1.Find(entry)->Click(); });
}

}  // namespace

void TForm1::FormShow() { ReadSettings(SettingsCommands(*this)); }

// The model a file's name asks for is chosen through its Radio entry, as the user would.
void TForm1::FormShown() {
  // startFiles_ may be empty, and then OpenFromCommandLine returns without doing anything.
  Editor.OpenFromCommandLine(startFiles_, [this](const char* entry) { MainMenu1.Find(entry)->Click(); });
}

void TForm1::FormDropFiles(const std::vector<std::string>& paths) { Editor.OpenDropped(paths); }

// The token commands report the editor's model and language at close.
void TForm1::FormClose() { WriteSettings(SettingsCommands(*this)); }

TRadioModel TForm1::CheckedModel() const { return Editor.Model(); }

TUiLanguage TForm1::CheckedLanguage() const { return Editor.Language(); }

std::array<TComboBox*, 4> TForm1::Selectors(TRadioModel model) {
  if (model == TRadioModel::FTM200) return {&ComboBox7, &ComboBox8, &ComboBox9, &ComboBox10};
  return {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4};
}

TComboBox& TForm1::Selector(int key) const {
  // The set follows Editor.Model(), so the editor updates its model before filling selectors. at()
  // raises std::out_of_range for a key outside 0 to 3.
  return *const_cast<TForm1*>(this)->Selectors(CheckedModel()).at(static_cast<std::size_t>(key));
}

// Only the button is read; SetSaveEnabled keeps MenuItem4 equal to it.
bool TForm1::SaveEnabled() const { return Button4.Enabled(); }

void TForm1::Button1Click() {
  const TOpenPreset preset = Editor.OpenPreset();
  OpenDialog1.FileName = preset.FileName;
  OpenDialog1.Filter = preset.Filter;
  // A cancelled dialog returns here, leaving any open file as it was.
  if (!OpenDialog1.Execute(Handle())) return;
  LoadSetupFile(OpenDialog1.FileName);
}

void TForm1::LoadSetupFile(const std::string& path) { Editor.Open(path); }

void TForm1::Button4Click() { Editor.Save(); }

void TForm1::Button3Click() { Close(); }

// The menu entries click the buttons, so a form that takes over a button's click also takes over
// its menu entry.
void TForm1::MenuItem2Click() { Button1.Click(); }
void TForm1::MenuItem4Click() { Button4.Click(); }
void TForm1::MenuItem6Click() { Button3.Click(); }

void TForm1::MenuItem8Click() {
  char text[200];
  std::snprintf(text, sizeof text, texts::About.In(CheckedLanguage()),
                static_cast<int>(sizeof(void*) * 8));
  ShowMessage(Handle(), text);
}

void TForm1::MenuItem13Click() { Editor.SelectModel(TRadioModel::FTM200); }
void TForm1::MenuItem16Click() { Editor.SelectModel(TRadioModel::FTM300); }
void TForm1::MenuItem7Click() { Editor.SelectLanguage(TUiLanguage::English); }
void TForm1::MenuItem9Click() { Editor.SelectLanguage(TUiLanguage::Polish); }

// What the editor asks of the window.

int TForm1::SelectedRow(int key) const { return Selector(key).ItemIndex(); }

std::string TForm1::SelectorText(int key) const { return Selector(key).Text(); }

void TForm1::SelectRow(int key, int row) { Selector(key).SetItemIndex(row); }

void TForm1::ShowUnlisted(int key, const std::string& text) {
  TComboBox& selector = Selector(key);
  // The row is cleared before the text is set, so the text stands with no row selected.
  selector.SetItemIndex(-1);
  selector.SetText(text);
}

void TForm1::CloseLists() {
  for (TComboBox* selector : Selectors(CheckedModel())) selector->CloseList();
}

void TForm1::ShowModel(TRadioModel model) {
  const bool ftm200 = model == TRadioModel::FTM200;
  const std::array<TComboBox*, 4> shown = Selectors(model);
  const std::array<TComboBox*, 4> hidden = Selectors(ftm200 ? TRadioModel::FTM300 : TRadioModel::FTM200);
  // The only step that can fail comes first: the selectors' windows, made
  // hidden where they wait for their first use.
  for (TComboBox* selector : shown) selector->Prepare();
  TMenuItem& entry = ftm200 ? MenuItem13 : MenuItem16;
  MenuItem13.SetChecked(ftm200);
  MenuItem16.SetChecked(!ftm200);
  // The picture's caption is the checked entry's caption, "FTM 200" or "FTM 300".
  Label4.SetText(entry.Caption());
  for (int k = 0; k < 4; ++k) {
    shown[k]->SetVisible(true);
    hidden[k]->SetVisible(false);
  }
}

void TForm1::ShowLanguage(TUiLanguage language) {
  const bool polish = language == TUiLanguage::Polish;
  MenuItem9.SetChecked(polish);
  MenuItem7.SetChecked(!polish);
}

void TForm1::SetCaption(const char* name, const std::string& caption) {
  // Menu names are tried first, then controls. A name that is neither raises through MemberOf.
  if (TMenuItem* item = MainMenu1.Find(name)) {
    item->SetCaption(caption);
    return;
  }
  std::visit([&](auto member) { (this->*member).SetText(caption); }, MemberOf(name));
}

TLabel& TForm1::Line(TTextLine line) {
  switch (line) {
    case TTextLine::Status: return Label6;
    case TTextLine::Size: return Label5;
    case TTextLine::File: return Label3;
  }
  // Reached only by a value outside the three enumerators.
  throw std::logic_error("no such text line");
}

void TForm1::SetLine(TTextLine line, const std::string& text) { Line(line).SetText(text); }

void TForm1::RepaintLine(TTextLine line) { Line(line).Repaint(); }

void TForm1::SetSaveEnabled(bool enabled) {
  // Disabling would hand the focus on to "Close program", where the next
  // Space ends the program: "Open file" takes it instead.
  if (!enabled && GetFocus() == Button4.Handle()) SetFocus(Button1.Handle());
  Button4.SetEnabled(enabled);
  MenuItem4.SetEnabled(enabled);
}

void TForm1::ShowFile(TStream* stream) {
  if (!stream) {
    // With nullptr the hex view gives the stream back.
    ATBinHex1.OpenStream(nullptr, true);
    return;
  }
  ATBinHex1.OpenStream(stream, true);
  ATBinHex1.Reload();
  ATBinHex1.Scroll(TSetupFile::KeyAreaOffset, 0, 3, true);
  // The selection covers KeyCount bytes from the key area's start, one byte for each key code.
  ATBinHex1.SetSelection(TSetupFile::KeyAreaOffset, TSetupFile::KeyCount, false, true);
}

}  // namespace palvero
