#pragma once
// The main window as data, for every front end to build from: its controls in
// Tab order (the order screen readers read them) with their places, fonts and
// captions, its menus with their entries and shortcuts, the command each
// button and entry runs and the role of each text line; and the radio models
// and languages as rows. Every caption is written here once, as an
// English-Polish pair. Places are the Windows layout's pixels at 96 DPI; the
// Linux window keeps the order and the arrangement and lets its layouts find
// the sizes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/Languages.h"
#include "keys/KeyFunctionTable.h"
#include "keys/RadioModels.h"
#include "keys/SetupFile.h"
#include "viewmodel/Contrast.h"

namespace palvero {

// The text lines that the commands write.
enum class TTextLine {
  Status,  // "Loaded", "Saved" (Label6)
  Size,    // "File size: ..." (Label5)
  File,    // the path (Label3)
  Model,   // the checked model's name over the picture (Label4)
};

// What a button or a menu entry runs (TKeyEditor::Run).
enum class TCommand {
  None,
  Open,      // asks for a setup file and opens it
  Save,
  Close,     // closes the window
  About,
  Model,     // checks the model whose Radio entry it is
  Language,  // checks the language whose entry it is
};

}  // namespace palvero

namespace palvero::ui {

using palvero::TRgb;

struct TFontStyle {
  int Height = 0;  // character cell height in pixels; 0 keeps the default font's
  bool Bold = false;
  std::optional<TRgb> Color;  // none: the system's text colour
};

enum class TControlKind {
  Button,
  Label,           // one line, its box sized to its text
  TextBox,         // a fixed box, the text wrapped inside
  PictureCaption,  // a fixed box over the picture, centred, the picture showing through
  Selector,        // an editable drop-down list of a model's functions
  LaterSelector,   // the same, hidden at start: its window may be made on first use
  HexView,         // the open file's bytes
};

// Which text a control starts with and shows later.
enum class TCaptionUse {
  Fixed,       // the caption, whatever the language
  Translated,  // the caption in the checked language
  Line,        // a text line that the commands write (its Line says which)
};

struct TControlRow {
  const char* Name;
  TControlKind Kind;
  int Left, Top, Width, Height;  // a Label's width and height follow its text
  TTextPair Caption;             // its English text is the one at start
  TCaptionUse Use;
  TFontStyle Font;
  int Key = -1;  // a key label's or selector's key, 0 (P1) to 3 (P4)
  TRadioModel Model = TRadioModel::FTM300;  // a selector's model
  TCommand Command = TCommand::None;        // a button's
  std::optional<TTextLine> Line = std::nullopt;  // a text line's role
};

enum class TMenuKind {
  Menu,       // a drop-down menu on the bar
  Entry,      // a command in a drop-down menu
  Check,      // a command in a drop-down menu that carries a check mark
  Separator,
  BarCommand  // a command on the bar itself, at its right end
};

struct TShortcutKey {
  char Key = 0;  // with Ctrl; 0 for none
  const char* Text = "";  // "Ctrl+O": what the menu shows, and what Qt reads as the key sequence
};

struct TMenuRow {
  const char* Name;
  const char* Parent;  // nullptr: on the bar
  TMenuKind Kind;
  TTextPair Caption;
  bool Translated;
  const char* AtStart = nullptr;  // the caption before a language is chosen, when not Caption.English
  TShortcutKey Shortcut{};
  TCommand Command = TCommand::None;
};

struct TWindowFrame {
  int ClientWidth, ClientHeight;
  TRgb Background;
  int PictureLeft, PictureTop;  // the microphone picture, under the model's name
  int SelectorItemHeight;
  int SelectorRows;  // rows a selector's list shows at a time
};

// A radio model as the window knows it; what it is (its name, its setup
// file's name, its functions) is its row in keys/RadioModels.h. A third model
// is a row there, a row here, and its selectors and entry in the rows above.
struct TModelRow {
  TRadioModel Model;
  const char* Entry;  // its Radio entry
  std::array<const char*, TSetupFile::KeyCount> Selectors;  // P1 to P4
  const char* FilterName;  // what the open dialog's filter is called; it lists the setup file's name
  const char* Token;       // the stored preference
  const TRadioModelRow& Facts() const { return RadioModel(Model); }
};

struct TLanguageRow {
  TUiLanguage Language;
  const char* Entry;  // its Language entry
  const char* Token;  // the stored preference
};

const TWindowFrame& Window();
std::span<const TControlRow> Controls();
std::span<const TMenuRow> Menus();
std::span<const TModelRow> Models();
std::span<const TLanguageRow> Languages();
// Raise std::out_of_range for a name the window does not have.
const TControlRow& Control(std::string_view name);
const TMenuRow& Menu(std::string_view name);
const TModelRow& ModelRow(TRadioModel model);
const TLanguageRow& LanguageRow(TUiLanguage language);
// The control that shows a text line.
const TControlRow& LineControl(TTextLine line);

// The names of the selectors of a model, P1 to P4, and of its Radio entry;
// the Language entry of a language.
std::span<const char* const> SelectorNames(TRadioModel model);
const char* ModelEntry(TRadioModel model);
const char* LanguageEntry(TUiLanguage language);

}  // namespace palvero::ui
