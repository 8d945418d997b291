#pragma once
// What each named part of the window shows once a language is chosen, with
// FTM 300 checked and no file open: every caption of the window's
// description, and its text lines. Both editions' suites walk it; the core's
// checks it complete against the description (tests/core/DescriptionTest).
#include <span>

namespace palvero::test {

struct TExpectedCaption {
  const char* Name;
  const char* English;
  const char* Polish;
};

inline constexpr TExpectedCaption kExpectedCaptions[] = {
    {"Button1", "Open file", "Otwórz plik"},
    {"Button4", "Save file", "Zapisz plik"},
    {"Button3", "Close program", "Zamknij program"},
    {"Label1", "P1", "P1"},
    {"Label2", "P2", "P2"},
    {"Label9", "P3", "P3"},
    {"Label10", "P4", "P4"},
    {"Label4", "FTM 300", "FTM 300"},
    {"Label6", "", ""},
    {"Label5", "File size: ", "Rozmiar pliku: "},
    {"Label3", "File", "Plik"},
    {"MenuItem1", "&File", "&Plik"},
    {"MenuItem2", "Open setup file", "Otwórz plik ustawień"},
    {"MenuItem4", "Save setup file", "Zapisz plik ustawień"},
    {"MenuItem6", "Close program", "Zamknij program"},
    {"MenuItem12", "&Radio", "&Radio"},
    {"MenuItem13", "FTM 200", "FTM 200"},
    {"MenuItem16", "FTM 300", "FTM 300"},
    {"MenuItem3", "&Language", "&Język"},
    {"MenuItem7", "English", "English"},
    {"MenuItem9", "Polski", "Polski"},
    {"MenuItem8", "&About", "&Info"},
};

inline std::span<const TExpectedCaption> ExpectedCaptions() { return kExpectedCaptions; }

}  // namespace palvero::test
