#pragma once
// The window's languages, and a text as a pair of English and Polish
// literals. The texts themselves live in the core's sources: the captions in
// WindowDescription.cpp, what the commands write in KeyEditor.cpp.
namespace palvero {

enum class TUiLanguage { English, Polish };
constexpr TUiLanguage DefaultUiLanguage = TUiLanguage::English;

struct TTextPair {
  const char* English;
  const char* Polish;
  constexpr const char* In(TUiLanguage language) const {
    return language == TUiLanguage::Polish ? Polish : English;
  }
};

}  // namespace palvero
