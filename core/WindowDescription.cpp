#include "WindowDescription.h"

#include <stdexcept>
#include <string>

namespace palvero::ui {
namespace {

constexpr TFontStyle kPlain{};
constexpr TFontStyle kBold{0, true, std::nullopt};
constexpr TFontStyle kKey{18, true, std::nullopt};
constexpr TFontStyle kStatus{0, true, TRgb{0, 128, 0}};
constexpr TFontStyle kModel{19, true, TRgb{255, 255, 255}};

constexpr TTextPair Same(const char* text) { return {text, text}; }
constexpr TTextPair kNone = Same("");

using enum TControlKind;
using enum TCaptionUse;
constexpr TRadioModel k300 = TRadioModel::FTM300, k200 = TRadioModel::FTM200;

constexpr TControlRow kControls[] = {
    // name        kind            left  top width height caption             use         font     key model
    {"Button1",    Button,           16, 320,  96, 33, texts::Button1,     Translated, kPlain},
    {"Button4",    Button,          128, 320,  96, 33, texts::Button4,     Translated, kPlain},
    {"Button3",    Button,          240, 320, 112, 33, texts::Button3,     Translated, kPlain},
    {"Label1",     Label,            14,  34,   0,  0, Same("P1"),         Fixed,      kKey,    0},
    {"ComboBox1",  Selector,         32,  32, 144, 23, kNone,              Fixed,      kPlain,  0, k300},
    {"ComboBox7",  LaterSelector,    32,  32, 144, 23, kNone,              Fixed,      kPlain,  0, k200},
    {"Label2",     Label,            14,  67,   0,  0, Same("P2"),         Fixed,      kKey,    1},
    {"ComboBox2",  Selector,         32,  66, 144, 23, kNone,              Fixed,      kPlain,  1, k300},
    {"ComboBox8",  LaterSelector,    32,  66, 144, 23, kNone,              Fixed,      kPlain,  1, k200},
    {"Label9",     Label,            14, 104,   0,  0, Same("P3"),         Fixed,      kKey,    2},
    {"ComboBox3",  Selector,         32, 101, 144, 23, kNone,              Fixed,      kPlain,  2, k300},
    {"ComboBox9",  LaterSelector,    32, 101, 144, 23, kNone,              Fixed,      kPlain,  2, k200},
    {"Label10",    Label,            14, 138,   0,  0, Same("P4"),         Fixed,      kKey,    3},
    {"ComboBox4",  Selector,         32, 136, 144, 23, kNone,              Fixed,      kPlain,  3, k300},
    {"ComboBox10", LaterSelector,    32, 136, 144, 23, kNone,              Fixed,      kPlain,  3, k200},
    {"Label4",     PictureCaption,  233, 214,  88, 26, Same(texts::Ftm300), Fixed,     kModel},
    {"Label6",     Label,            14, 232,   0,  0, Same("   "),        Line,       kStatus},
    {"Label5",     Label,            14, 256,   0,  0, texts::Label5,      Line,       kBold},
    {"Label3",     TextBox,          14, 280, 344, 32, texts::Label3,      Line,       kBold},
    {"ATBinHex1",  HexView,          16, 392, 647, 360, kNone,             Fixed,      kPlain},
};

using enum TMenuKind;
constexpr TShortcutKey kCtrlO{'O', "Ctrl+O"};
constexpr TShortcutKey kCtrlS{'S', "Ctrl+S"};

// In the order of the bar and of each menu.
constexpr TMenuRow kMenus[] = {
    {"MenuItem1",  nullptr,      Menu,       texts::MenuItem1,    true},
    {"MenuItem2",  "MenuItem1",  Entry,      texts::MenuItem2,    true, nullptr, kCtrlO},
    {"MenuItem4",  "MenuItem1",  Entry,      texts::MenuItem4,    true, nullptr, kCtrlS},
    {"MenuItem5",  "MenuItem1",  Separator,  kNone,               false},
    {"MenuItem6",  "MenuItem1",  Entry,      texts::MenuItem6,    true},
    {"MenuItem12", nullptr,      Menu,       texts::MenuItem12,   true},
    {"MenuItem13", "MenuItem12", Check,      Same(texts::Ftm200), false},
    {"MenuItem16", "MenuItem12", Check,      Same(texts::Ftm300), false},
    // The Language menu has no access key until a language is chosen.
    {"MenuItem3",  nullptr,      Menu,       texts::MenuItem3,    true, "Language"},
    {"MenuItem7",  "MenuItem3",  Check,      Same("English"),     false},
    {"MenuItem9",  "MenuItem3",  Check,      Same("Polski"),      false},
    {"MenuItem8",  nullptr,      BarCommand, texts::MenuItem8,    true},
};

constexpr TWindowFrame kWindow{379, 368, TRgb{239, 239, 239}, 176, 16, 15, 8};

constexpr const char* kFtm300Selectors[] = {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"};
constexpr const char* kFtm200Selectors[] = {"ComboBox7", "ComboBox8", "ComboBox9", "ComboBox10"};

template <typename T>
const T& Named(std::span<const T> rows, std::string_view name) {
  for (const T& row : rows)
    if (name == row.Name) return row;
  throw std::out_of_range("The window has no part named " + std::string(name));
}

}  // namespace

const TWindowFrame& Window() { return kWindow; }
std::span<const TControlRow> Controls() { return kControls; }
std::span<const TMenuRow> Menus() { return kMenus; }
const TControlRow& Control(std::string_view name) { return Named(Controls(), name); }
const TMenuRow& Menu(std::string_view name) { return Named(Menus(), name); }

std::span<const char* const> SelectorNames(TRadioModel model) {
  if (model == TRadioModel::FTM200) return kFtm200Selectors;
  return kFtm300Selectors;
}

const char* ModelEntry(TRadioModel model) {
  return model == TRadioModel::FTM200 ? "MenuItem13" : "MenuItem16";
}

const char* LanguageEntry(TUiLanguage language) {
  return language == TUiLanguage::Polish ? "MenuItem9" : "MenuItem7";
}

}  // namespace palvero::ui
