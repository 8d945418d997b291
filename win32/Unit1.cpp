/*
 * Builds the main window from table descriptions. The menu bar comes from ui::Menus, each control
 * from ui::Controls, and names are bound to members through kMembers and to commands through
 * kHandlers before Editor starts. Every button and menu handler passes its own name to Editor.Run,
 * and the editor calls back through the methods below to read and set selectors, captions, text
 * lines and the save state. Each model has four selectors, found by name through
 * ui::SelectorNames, so showing a model swaps which four are visible. The hex view is lent a
 * stream by ShowFile and gives it back on HideFile and at destruction.
 */
#include "Unit1.h"

#include <string_view>
#include <utility>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "base/Exceptions.h"
#include "preferences/Settings.h"
#include "resources/resource.h"
#include "resources/Version.h"

namespace palvero {

// Set once a window is fully built; the destructor clears it only while it still points at that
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

// A linear search by name; a name in the description that has no member here throws logic_error
// when it is first looked up.
TMember MemberOf(std::string_view name) {
  for (const auto& [memberName, member] : kMembers)
    if (name == memberName) return member;
  throw std::logic_error("TForm1 has no control " + std::string(name));
}

using THandler = void (TForm1::*)();

// The handler of each button and menu entry of the window's description that
// runs a command.
const std::pair<const char*, THandler> kHandlers[] = {
    {"Button1", &TForm1::Button1Click},       {"Button4", &TForm1::Button4Click},
    {"Button3", &TForm1::Button3Click},       {"MenuItem2", &TForm1::MenuItem2Click},
    {"MenuItem4", &TForm1::MenuItem4Click},   {"MenuItem6", &TForm1::MenuItem6Click},
    {"MenuItem8", &TForm1::MenuItem8Click},   {"MenuItem13", &TForm1::MenuItem13Click},
    {"MenuItem16", &TForm1::MenuItem16Click}, {"MenuItem7", &TForm1::MenuItem7Click},
    {"MenuItem9", &TForm1::MenuItem9Click},
};

// Same rule as MemberOf: every name that has a command needs an entry in kHandlers, or the lookup
// throws.
THandler HandlerOf(std::string_view name) {
  for (const auto& [handlerName, handler] : kHandlers)
    if (name == handlerName) return handler;
  throw std::logic_error("TForm1 has no handler for " + std::string(name));
}

COLORREF ColorOf(const ui::TRgb& rgb) { return RGB(rgb.R, rgb.G, rgb.B); }

TFont FontOf(const ui::TFontStyle& font) {
  // A style with no colour passes CLR_INVALID.
  return {font.Height, font.Bold, font.Color ? ColorOf(*font.Color) : CLR_INVALID};
}

TLabel::Options LabelOptions(ui::TControlKind kind) {
  switch (kind) {
    case ui::TControlKind::Label: return {true, false, TAlignment::Left, false};
    case ui::TControlKind::TextBox: return {false, true, TAlignment::Left, false};
    case ui::TControlKind::PictureCaption: return {false, false, TAlignment::Center, true};
    // Only the three label-like kinds have options; TForm1's TLabel members must be described with
    // one of them.
    default: throw std::logic_error("not a kind of label");
  }
}

}  // namespace

// Rows are taken in order, and an entry's parent is found with Find and used at once, so each menu
// row must come before its entries and separators.
TDescribedMenuBar::TDescribedMenuBar() {
  for (const ui::TMenuRow& entry : ui::Menus()) {
    // An AtStart caption, when present, takes the place of the English one.
    const std::string caption = entry.AtStart ? entry.AtStart : entry.Caption.English;
    // A nonzero key becomes a Control shortcut; a zero key means no shortcut.
    const TShortCut shortCut = entry.Shortcut.Key
        ? TShortCut{FCONTROL, static_cast<WORD>(entry.Shortcut.Key), entry.Shortcut.Text}
        : NoShortCut;
    switch (entry.Kind) {
      case ui::TMenuKind::Menu: AddMenu(entry.Name, caption); break;
      case ui::TMenuKind::Entry:
      case ui::TMenuKind::Check: Find(entry.Parent)->Add(entry.Name, caption, shortCut); break;
      case ui::TMenuKind::Separator: Find(entry.Parent)->AddSeparator(entry.Name); break;
      case ui::TMenuKind::BarCommand: AddCommand(entry.Name, caption, true); break;
    }
  }
}

TMenuItem& TDescribedMenuBar::Entry(const char* name) const {
  TMenuItem* item = Find(name);
  if (!item) throw std::logic_error(std::string("no menu entry ") + name);
  return *item;
}

TForm1::TForm1()
    : TForm(ProgramTitle, ui::Window().ClientWidth, ui::Window().ClientHeight,
            ColorOf(ui::Window().Background)),
      Image3(*this, ui::Window().PictureLeft, ui::Window().PictureTop, IDR_MICROPHONE) {
  SetMenu(MainMenu1);
  CreateControls();
  // The FTM-200 selectors keep their items and rows until they get their windows.
  for (const ui::TModelRow& model : ui::Models()) {
    const std::vector<std::string> names = TKeyEditor::FunctionNames(model.Model);
    for (TComboBox* selector : Selectors(model.Model)) selector->SetItems(names);
  }
  // Started only after every control exists and every selector holds its items.
  Editor.Start();

  OpenDialog1.DefaultExt = ".*.dat";

  OnShow = [this] { FormShow(); };
  OnShown = [this] { FormShown(); };
  AcceptDroppedFiles([this](const std::vector<std::string>& paths) { FormDropFiles(paths); });
  OnClose = [this] { FormClose(); };
  // Wired last, once every control and menu entry named by a row exists.
  ConnectHandlers();
  Form1 = this;
}

// Every button and entry with a command runs its handler.
void TForm1::ConnectHandlers() {
  // Every control row with a command is taken as a button: std::get throws bad_variant_access if
  // such a row names a member of another type. The handler is looked up once and captured.
  for (const ui::TControlRow& row : ui::Controls())
    if (row.Command != TCommand::None)
      (this->*std::get<TButton TForm1::*>(MemberOf(row.Name))).OnClick = [this, handler = HandlerOf(row.Name)] {
        (this->*handler)();
      };
  // Entry throws for a name the bar lacks, and HandlerOf throws for a name with no handler.
  for (const ui::TMenuRow& row : ui::Menus())
    if (row.Command != TCommand::None)
      MainMenu1.Entry(row.Name).OnClick = [this, handler = HandlerOf(row.Name)] { (this->*handler)(); };
}

void TForm1::CreateControls() {
  const ui::TWindowFrame& window = ui::Window();
  for (const ui::TControlRow& row : ui::Controls()) {
    const TFont font = FontOf(row.Font);
    const char* caption = row.Caption.English;
    // The member's type picks the branch, and each branch checks that the row's kind agrees,
    // throwing logic_error with the control's name when it does not.
    std::visit(
        [&](auto member) {
          auto& control = this->*member;
          using T = std::remove_reference_t<decltype(control)>;
          if constexpr (std::is_same_v<T, TButton>) {
            if (row.Kind != ui::TControlKind::Button)
              throw std::logic_error(std::string(row.Name) + ": not a button");
            control.Create(row.Name, row.Left, row.Top, row.Width, row.Height, caption, font);
          } else if constexpr (std::is_same_v<T, TComboBox>) {
            // Both selector kinds fit a TComboBox; only LaterSelector delays making its window
            // until first use.
            if (row.Kind != ui::TControlKind::Selector && row.Kind != ui::TControlKind::LaterSelector)
              throw std::logic_error(std::string(row.Name) + ": not a selector");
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
            // Whatever is left in the variant is a TLabel, whose options come from its kind.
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
  // The hex view gives back the lent stream in the body, before the members are destroyed.
  ATBinHex1.OpenStream(nullptr, false);
  if (Form1 == this) Form1 = nullptr;
}

namespace {

// The stored preferences run the menu entries' clicks, as the user would.
TSettingsCommands SettingsCommands(TForm1& form) {
  // Each stored setting clicks its menu entry by name; Find's result is used unchecked, so each
  // name must be on the bar.
  return form.Editor.SettingsCommands([&form](const char* entry) { form.MainMenu1.Find(entry)->Click(); });
}

}  // namespace

// Settings are read when the window shows and written back when it closes.
void TForm1::FormShow() { ReadSettings(SettingsCommands(*this)); }

// The model a file's name asks for is chosen through its Radio entry, as the user would.
void TForm1::FormShown() {
  Editor.OpenFromCommandLine(startFiles_, [this](const char* entry) { MainMenu1.Find(entry)->Click(); });
}

void TForm1::FormDropFiles(const std::vector<std::string>& paths) { Editor.OpenDropped(paths); }

void TForm1::FormClose() { WriteSettings(SettingsCommands(*this)); }

TRadioModel TForm1::CheckedModel() const { return Editor.Model(); }

TUiLanguage TForm1::CheckedLanguage() const { return Editor.Language(); }

std::array<TComboBox*, 4> TForm1::Selectors(TRadioModel model) {
  std::array<TComboBox*, 4> selectors{};
  const auto names = ui::SelectorNames(model);
  for (std::size_t k = 0; k < selectors.size(); ++k)
    selectors[k] = &(this->*std::get<TComboBox TForm1::*>(MemberOf(names[k])));
  return selectors;
}

TComboBox& TForm1::Selector(int key) const {
  // const_cast because Selectors is not const; at throws out_of_range for a key outside 0 to 3.
  return *const_cast<TForm1*>(this)->Selectors(CheckedModel()).at(static_cast<std::size_t>(key));
}

bool TForm1::SaveEnabled() const { return Button4.Enabled(); }

// Each handler passes its own control's name, and the editor chooses the command from it.
void TForm1::Button1Click() { Editor.Run("Button1"); }
void TForm1::Button4Click() { Editor.Run("Button4"); }
void TForm1::Button3Click() { Editor.Run("Button3"); }
void TForm1::MenuItem2Click() { Editor.Run("MenuItem2"); }
void TForm1::MenuItem4Click() { Editor.Run("MenuItem4"); }
void TForm1::MenuItem6Click() { Editor.Run("MenuItem6"); }
void TForm1::MenuItem8Click() { Editor.Run("MenuItem8"); }
void TForm1::MenuItem13Click() { Editor.Run("MenuItem13"); }
void TForm1::MenuItem16Click() { Editor.Run("MenuItem16"); }
void TForm1::MenuItem7Click() { Editor.Run("MenuItem7"); }
void TForm1::MenuItem9Click() { Editor.Run("MenuItem9"); }

void TForm1::LoadSetupFile(const std::string& path) { Editor.Open(path); }

// What the editor asks of the window.

int TForm1::SelectedRow(int key) const { return Selector(key).ItemIndex(); }

std::string TForm1::SelectorText(int key) const { return Selector(key).Text(); }

void TForm1::SelectRow(int key, int row) { Selector(key).SetItemIndex(row); }

void TForm1::SelectStartRow(TRadioModel model, int key, int row) {
  Selectors(model).at(static_cast<std::size_t>(key))->SetItemIndex(row);
}

void TForm1::ShowUnlisted(int key, const std::string& text) {
  TComboBox& selector = Selector(key);
  // Index -1 clears the selected row first, so the text shown is one that no item of the list
  // holds.
  selector.SetItemIndex(-1);
  selector.SetText(text);
}

void TForm1::CloseLists() {
  for (TComboBox* selector : Selectors(CheckedModel())) selector->CloseList();
}

void TForm1::ShowModel(TRadioModel model) {
  const std::array<TComboBox*, 4> shown = Selectors(model);
  // The only step that can fail comes first: the selectors' windows, made
  // hidden where they wait for their first use.
  try {
    for (TComboBox* selector : shown) selector->Prepare();
  } catch (const EWin32Error& e) {
    // Rethrown with the editor's words for the model, keeping the system's error code.
    throw EWin32Error(Editor.SelectorsRefusedText(model), e.ErrorCode());
  }
  // Only the entry of the model being shown is ticked.
  for (const ui::TModelRow& row : ui::Models()) MainMenu1.Entry(row.Entry).SetChecked(row.Model == model);
  // Key by key, each shown before the other models' is hidden: a hidden
  // selector hands its focus on to the next one in Tab order, which is the
  // one now in its place, as the hidden ones stand after the shown one.
  // Then the shown one goes right after its label, which names it.
  for (std::size_t k = 0; k < shown.size(); ++k) {
    shown[k]->SetVisible(true);
    for (const ui::TModelRow& row : ui::Models())
      if (row.Model != model) Selectors(row.Model)[k]->SetVisible(false);
    shown[k]->PlaceAfter(KeyLabel(static_cast<int>(k)));
  }
}

// The first Label row with this key; a key with none throws logic_error.
TLabel& TForm1::KeyLabel(int key) {
  for (const ui::TControlRow& row : ui::Controls())
    if (row.Kind == ui::TControlKind::Label && row.Key == key)
      return this->*std::get<TLabel TForm1::*>(MemberOf(row.Name));
  throw std::logic_error("The window has no label for key " + std::to_string(key));
}

void TForm1::ShowLanguage(TUiLanguage language) {
  for (const ui::TLanguageRow& row : ui::Languages()) MainMenu1.Entry(row.Entry).SetChecked(row.Language == language);
}

void TForm1::SetCaption(const char* name, const std::string& caption) {
  // A menu entry wins over a control of the same name.
  if (TMenuItem* item = MainMenu1.Find(name)) {
    item->SetCaption(caption);
    return;
  }
  // Any member type in the variant takes the caption through SetText.
  std::visit([&](auto member) { (this->*member).SetText(caption); }, MemberOf(name));
}

TLabel& TForm1::Line(TTextLine line) {
  return this->*std::get<TLabel TForm1::*>(MemberOf(ui::LineControl(line).Name));
}

void TForm1::SetLine(TTextLine line, const std::string& text) { Line(line).SetText(text); }

void TForm1::RepaintLine(TTextLine line) { Line(line).Repaint(); }

void TForm1::SetSaveEnabled(bool enabled) {
  // Focus is moved off the save button before it is disabled, so the keyboard is not left on a
  // control that cannot take it.
  if (!enabled && GetFocus() == Button4.Handle()) SetFocus(Button1.Handle());
  Button4.SetEnabled(enabled);
  MenuItem4.SetEnabled(enabled);
}

void TForm1::ShowFile(const TReadOnlyStream& stream, const THexArea& area) {
  // Opened, reloaded, scrolled and selected in this order, so the area is placed against the size
  // just read.
  ATBinHex1.OpenStream(&stream, true);
  ATBinHex1.Reload();
  ATBinHex1.Scroll(area.Start, area.IndentLines, area.IndentChars, true);
  ATBinHex1.SetSelection(area.Start, area.Length, false, true);
}

void TForm1::HideFile() { ATBinHex1.OpenStream(nullptr, true); }

std::optional<std::string> TForm1::ChooseFile(const TOpenPreset& preset) {
  OpenDialog1.FileName = preset.FileName;
  OpenDialog1.Filter = preset.FilterName + "|" + preset.FilterMask;
  // A cancelled dialog gives no path.
  if (!OpenDialog1.Execute(Handle())) return std::nullopt;
  return OpenDialog1.FileName;
}

// Qualified so that it calls the free function and not this member.
void TForm1::ShowMessage(const std::string& text) { palvero::ShowMessage(Handle(), text); }

void TForm1::CloseWindow() { Close(); }

}  // namespace palvero
