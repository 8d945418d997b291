#pragma once
// The window's own texts, as pairs of English and Polish literals.
#include <string>

#include "resources/Version.h"

namespace palvero {

enum class TUiLanguage { English, Polish };
constexpr TUiLanguage DefaultUiLanguage = TUiLanguage::English;

struct TTextPair {
  const char* English;
  const char* Polish;
  const char* In(TUiLanguage language) const {
    return language == TUiLanguage::Polish ? Polish : English;
  }
};

namespace texts {
// Captions.
constexpr TTextPair Button1{"Open file", "Otwórz plik"};
constexpr TTextPair Button4{"Save file", "Zapisz plik"};
constexpr TTextPair Button3{"Close program", "Zamknij program"};
constexpr TTextPair MenuItem1{"&File", "&Plik"};
constexpr TTextPair MenuItem12{"&Radio", "&Radio"};
constexpr TTextPair MenuItem3{"&Language", "&Język"};
// The Language menu has no access key until a language is chosen.
constexpr const char* MenuItem3AtStart = "Language";
constexpr TTextPair MenuItem8{"&About", "&Info"};
constexpr TTextPair MenuItem2{"Open setup file", "Otwórz plik ustawień"};
constexpr TTextPair MenuItem4{"Save setup file", "Zapisz plik ustawień"};
constexpr TTextPair MenuItem6{"Close program", "Zamknij program"};
constexpr TTextPair Label3{"File", "Plik"};
constexpr TTextPair Label5{"File size: ", "Rozmiar pliku: "};
// The radio models, in the Radio menu and on the picture.
constexpr const char* Ftm200 = "FTM 200";
constexpr const char* Ftm300 = "FTM 300";
// What the file commands write.
constexpr TTextPair SizeUnit{" bytes", " bajty"};
constexpr TTextPair Loaded{"Loaded", "Plik wczytany"};
constexpr TTextPair Saved{"Saved", "Plik zapisany"};
constexpr const char* Reloading = "Reloading...";
// A key code that names no function of the checked model, shown in its
// selector and kept; %s is the code as two hex digits.
constexpr TTextPair UnlistedCode{"Code %s (not in the list)", "Kod %s (spoza listy)"};
constexpr TTextPair About{
    PALVERO_TITLE ", the %d-bit version for Windows, written by the " PALVERO_PRODUCT_NAME " developers.",
    PALVERO_TITLE ", wersja %d-bitowa dla Windows, autorzy: zespół " PALVERO_PRODUCT_NAME "."};
// The same for the native Linux edition.
constexpr TTextPair AboutLinux{
    PALVERO_TITLE ", the native %d-bit edition for Linux, written by the " PALVERO_PRODUCT_NAME " developers.",
    PALVERO_TITLE ", natywna wersja %d-bitowa dla Linuksa, autorzy: zespół " PALVERO_PRODUCT_NAME "."};
// Linux: under the open dialog while its folder holds names that are not
// UTF-8, which the dialog leaves out; %d is how many.
constexpr TTextPair NamesNotShown{
    "This folder holds names that are not UTF-8 (%d), which this dialog cannot show: mount the card with the "
    "utf8 option, or rename them.",
    "Ten folder zawiera nazwy spoza UTF-8 (%d), których to okno nie może pokazać: zamontuj kartę z opcją utf8 "
    "albo zmień ich nazwy."};
}  // namespace texts

}  // namespace palvero
