/*
 * Describes the whole window as constant tables: each control with its place, size, caption in
 * both languages, font, key, model, command and text line; the menu bar in order; one row per
 * radio model tying its Radio menu entry to its four selectors and preference token; one row per
 * language; and the frame. The editor and the front ends read these tables only through the
 * accessors at the end. Each lookup scans its table in order and returns the first match, raising
 * std::out_of_range when nothing matches, so an unknown name or value is an error, never a
 * default.
 */
#include "WindowDescription.h"

#include <stdexcept>
#include <string>

#include "preferences/Settings.h"

namespace palvero::ui {
namespace {

constexpr TFontStyle kPlain{};
constexpr TFontStyle kBold{0, true, std::nullopt};
constexpr TFontStyle kKey{18, true, std::nullopt};
// The status line is bold green, and the model name on the picture is bold white; colours are
// plain RGB triples.
constexpr TFontStyle kStatus{0, true, TRgb{0, 128, 0}};
constexpr TFontStyle kModel{19, true, TRgb{255, 255, 255}};

// One text for both languages, for model names, key labels and language names that are never
// translated; kNone is the empty caption of the selectors and the hex view.
constexpr TTextPair Same(const char* text) { return {text, text}; }
constexpr TTextPair kNone = Same("");

// The radio models, in the Radio menu and on the picture.
constexpr const char* kFtm200 = RadioModel(TRadioModel::FTM200).Name;
// Taken from RadioModel so that the Radio menu and the picture caption show the same name that the
// editor writes to the Model line.
constexpr const char* kFtm300 = RadioModel(TRadioModel::FTM300).Name;

using enum TControlKind;
using enum TCaptionUse;
using enum TCommand;
// Short aliases keep the columns of the table below aligned.
constexpr TRadioModel k300 = TRadioModel::FTM300, k200 = TRadioModel::FTM200;

// Rows that give fewer values leave the rest at the row type's defaults. Each key has an FTM-300
// Selector and an FTM-200 LaterSelector at the same place, because only the checked model's
// selectors are shown. The key column ties a label and its selectors to key 0 to 3, with -1 for
// controls that belong to no key. SaveCaption takes its caption from the first row whose command
// is Save.
constexpr TControlRow kControls[] = {
    // name        kind            left  top width height caption                                use         font     key model command line
    {"Button1",    Button,           16, 320,  96, 33, {"Open file", "Otwórz plik"},         Translated, kPlain, -1, k300, Open},
    {"Button4",    Button,          128, 320,  96, 33, {"Save file", "Zapisz plik"},         Translated, kPlain, -1, k300, Save},
    {"Button3",    Button,          240, 320, 112, 33, {"Close program", "Zamknij program"}, Translated, kPlain, -1, k300, Close},
    {"Label1",     Label,            14,  34,   0,  0, Same("P1"),                            Fixed,      kKey,    0},
    {"ComboBox1",  Selector,         32,  32, 144, 23, kNone,                                 Fixed,      kPlain,  0, k300},
    {"ComboBox7",  LaterSelector,    32,  32, 144, 23, kNone,                                 Fixed,      kPlain,  0, k200},
    {"Label2",     Label,            14,  67,   0,  0, Same("P2"),                            Fixed,      kKey,    1},
    {"ComboBox2",  Selector,         32,  66, 144, 23, kNone,                                 Fixed,      kPlain,  1, k300},
    {"ComboBox8",  LaterSelector,    32,  66, 144, 23, kNone,                                 Fixed,      kPlain,  1, k200},
    {"Label9",     Label,            14, 104,   0,  0, Same("P3"),                            Fixed,      kKey,    2},
    {"ComboBox3",  Selector,         32, 101, 144, 23, kNone,                                 Fixed,      kPlain,  2, k300},
    {"ComboBox9",  LaterSelector,    32, 101, 144, 23, kNone,                                 Fixed,      kPlain,  2, k200},
    {"Label10",    Label,            14, 138,   0,  0, Same("P4"),                            Fixed,      kKey,    3},
    {"ComboBox4",  Selector,         32, 136, 144, 23, kNone,                                 Fixed,      kPlain,  3, k300},
    {"ComboBox10", LaterSelector,    32, 136, 144, 23, kNone,                                 Fixed,      kPlain,  3, k200},
    {"Label4",     PictureCaption,  233, 214,  88, 26, Same(kFtm300),                         Line,       kModel, -1, k300, None, TTextLine::Model},
    {"Label6",     Label,            14, 232,   0,  0, Same("   "),                           Line,       kStatus, -1, k300, None, TTextLine::Status},
    {"Label5",     Label,            14, 256,   0,  0, {"File size: ", "Rozmiar pliku: "},  Line,       kBold,  -1, k300, None, TTextLine::Size},
    {"Label3",     TextBox,          14, 280, 344, 32, {"File", "Plik"},                      Line,       kBold,  -1, k300, None, TTextLine::File},
    {"ATBinHex1",  HexView,          16, 392, 647, 360, kNone,                                Fixed,      kPlain},
};

using enum TMenuKind;
// The letter of a shortcut and the text shown for it. In kMenus, the fifth column marks the
// captions that SelectLanguage replaces; it is false for the Radio and Language checks, so model
// and language names keep one form.
constexpr TShortcutKey kCtrlO{'O', "Ctrl+O"};
constexpr TShortcutKey kCtrlS{'S', "Ctrl+S"};

// In the order of the bar and of each menu.
constexpr TMenuRow kMenus[] = {
    {"MenuItem1",  nullptr,      Menu,       {"&File", "&Plik"},                          true},
    {"MenuItem2",  "MenuItem1",  Entry,      {"Open setup file", "Otwórz plik ustawień"}, true, nullptr, kCtrlO, Open},
    {"MenuItem4",  "MenuItem1",  Entry,      {"Save setup file", "Zapisz plik ustawień"}, true, nullptr, kCtrlS, Save},
    {"MenuItem5",  "MenuItem1",  Separator,  kNone,                                       false},
    {"MenuItem6",  "MenuItem1",  Entry,      {"Close program", "Zamknij program"},        true, nullptr, {}, Close},
    {"MenuItem12", nullptr,      Menu,       {"&Radio", "&Radio"},                        true},
    {"MenuItem13", "MenuItem12", Check,      Same(kFtm200),                               false, nullptr, {}, Model},
    {"MenuItem16", "MenuItem12", Check,      Same(kFtm300),                               false, nullptr, {}, Model},
    // The Language menu has no access key until a language is chosen.
    {"MenuItem3",  nullptr,      Menu,       {"&Language", "&Język"},                     true, "Language"},
    {"MenuItem7",  "MenuItem3",  Check,      Same("English"),                             false, nullptr, {}, Language},
    {"MenuItem9",  "MenuItem3",  Check,      Same("Polski"),                              false, nullptr, {}, Language},
    {"MenuItem8",  nullptr,      BarCommand, {"&About", "&Info"},                         true, nullptr, {}, About},
};

// In the Radio menu's order.
constexpr TModelRow kModels[] = {
    {TRadioModel::FTM200, "MenuItem13", {"ComboBox7", "ComboBox8", "ComboBox9", "ComboBox10"}, "FTM-200",
     Ftm200Token},
    {TRadioModel::FTM300, "MenuItem16", {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}, "FTM-300",
     Ftm300Token},
};

// Run matches a clicked entry name against these entries, and SettingsCommands offers each token
// to the stored preferences.
constexpr TLanguageRow kLanguages[] = {
    {TUiLanguage::English, "MenuItem7", EnglishToken},
    {TUiLanguage::Polish, "MenuItem9", PolishToken},
};

constexpr TWindowFrame kWindow{379, 368, TRgb{239, 239, 239}, 176, 16, 15, 8};

// Compares by content, since the name is a string_view and each row's Name a C string, and returns
// the first row that matches. The exception carries the name that was asked for.
template <typename T>
const T& Named(std::span<const T> rows, std::string_view name) {
  for (const T& row : rows)
    if (name == row.Name) return row;
  throw std::out_of_range("The window has no part named " + std::string(name));
}

}  // namespace

// These are static constexpr arrays, so every span and reference returned here stays valid for the
// whole run.
const TWindowFrame& Window() { return kWindow; }
std::span<const TControlRow> Controls() { return kControls; }
std::span<const TMenuRow> Menus() { return kMenus; }
std::span<const TModelRow> Models() { return kModels; }
std::span<const TLanguageRow> Languages() { return kLanguages; }
const TControlRow& Control(std::string_view name) { return Named(Controls(), name); }
const TMenuRow& Menu(std::string_view name) { return Named(Menus(), name); }

const TModelRow& ModelRow(TRadioModel model) {
  for (const TModelRow& row : kModels)
    if (row.Model == model) return row;
  throw std::out_of_range("The window has no row for this radio model");
}

const TLanguageRow& LanguageRow(TUiLanguage language) {
  for (const TLanguageRow& row : kLanguages)
    if (row.Language == language) return row;
  throw std::out_of_range("The window has no row for this language");
}

// Returns the first control whose line column matches, and the editor shows its caption as that
// line's starting text. For example, Size gives "File size: ", and OpenAs then appends a file size
// of 1024 and " bytes" to make "File size: 1024 bytes".
const TControlRow& LineControl(TTextLine line) {
  for (const TControlRow& row : kControls)
    if (row.Line == line) return row;
  throw std::out_of_range("The window has no control for this text line");
}

// The selector names come in key order; for FTM-200, key 0 is "ComboBox7". OpenFromCommandLine
// clicks the entry given by ModelEntry to switch models.
std::span<const char* const> SelectorNames(TRadioModel model) { return ModelRow(model).Selectors; }
const char* ModelEntry(TRadioModel model) { return ModelRow(model).Entry; }
const char* LanguageEntry(TUiLanguage language) { return LanguageRow(language).Entry; }

}  // namespace palvero::ui
