#pragma once
// The main window as data, for both front ends to build from: its controls in
// Tab order (the order screen readers read them) with their places, fonts and
// captions, and its menus with their entries and shortcuts. Every caption is
// written here once, as an English-Polish pair. Places are the Windows
// layout's pixels at 96 DPI; the Linux window keeps the order and the
// arrangement and lets its layouts find the sizes.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "keys/KeyFunctionTable.h"
#include "core/Languages.h"

namespace palvero::ui {

struct TRgb {
  std::uint8_t R, G, B;
};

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
  Line,        // a text line that the commands write (status, size, file)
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
  const char* Text = "";
};

struct TMenuRow {
  const char* Name;
  const char* Parent;  // nullptr: on the bar
  TMenuKind Kind;
  TTextPair Caption;
  bool Translated;
  const char* AtStart = nullptr;  // the caption before a language is chosen, when not Caption.English
  TShortcutKey Shortcut{};
};

struct TWindowFrame {
  int ClientWidth, ClientHeight;
  TRgb Background;
  int PictureLeft, PictureTop;  // the microphone picture, under the model's name
  int SelectorItemHeight;
  int SelectorRows;  // rows a selector's list shows at a time
};

const TWindowFrame& Window();
std::span<const TControlRow> Controls();
std::span<const TMenuRow> Menus();
// Raise std::out_of_range for a name the window does not have.
const TControlRow& Control(std::string_view name);
const TMenuRow& Menu(std::string_view name);

// The names of the selectors of a model, P1 to P4, and of its Radio entry;
// the Language entry of a language.
std::span<const char* const> SelectorNames(TRadioModel model);
const char* ModelEntry(TRadioModel model);
const char* LanguageEntry(TUiLanguage language);

}  // namespace palvero::ui
