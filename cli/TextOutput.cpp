// The documents as text for people (cli/Output.h).
#include <cstdio>

#include "cli/Output.h"
#include "cli/Texts.h"
#include "keys/RadioModels.h"

namespace palvero::cli {
namespace {

// Two uppercase hex digits with a leading zero, e.g. 10 gives "0A"; a uint8_t never needs more
// than two, so the three-byte buffer always holds both digits and the terminating zero.
std::string Hex(std::uint8_t code) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(code));
  return text;
}

// One line per key, named P1 to P4 by '1' + k: two spaces, the key, two spaces, the code, then the
// window's text where it is known, e.g. code 5 with no text at k = 0 gives "  P1  05".
std::string Keys(const std::array<TKeyShown, 4>& keys) {
  std::string text;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    text += {' ', ' ', 'P', static_cast<char>('1' + k), ' ', ' '};
    text += Hex(keys[k].Code);
    if (keys[k].Text) text += "  " + *keys[k].Text;
    text += "\n";
  }
  return text;
}

// Puts value in place of the first %s only; a pattern without one comes back unchanged.
std::string Filled(const char* pattern, const std::string& value) {
  std::string text = pattern;
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

// The language goes unused: the path, the model's name and the codes are printed as they are.
std::string Text(const TShowDocument& document, TUiLanguage) {
  return document.Path + " (" + RadioModel(document.Model).Name + ")\n" + Keys(document.Keys);
}

// A blank line goes between two models, never before the first.
std::string Text(const TListDocument& document, TUiLanguage) {
  std::string text;
  for (const TListDocument::TModel& model : document.Models) {
    if (!text.empty()) text += "\n";
    text += std::string(RadioModel(model.Model).Name) + "\n";
    for (const TListDocument::TFunction& function : model.Functions)
      text += "  " + Hex(function.Code) + "  " + function.Name + "\n";
  }
  return text;
}

// The heading names the folder, worded for no copies or for some; each copy then gets a title line
// and either its four key lines or one indented line with the reason its keys could not be read.
std::string Text(const TBackupsDocument& document, TUiLanguage language) {
  std::string text =
      Filled((document.Copies.empty() ? texts::NoneKept : texts::KeptIn).In(language), document.Folder) + "\n";
  for (const TBackupsDocument::TCopy& copy : document.Copies) {
    text += copy.File + "  " + (copy.Model ? RadioModel(*copy.Model).Name : texts::UnknownModel.In(language)) +
            "  " + TimeText(copy.Time) + "\n";
    text += copy.Keys ? Keys(*copy.Keys) : "  " + copy.Error + "\n";
  }
  return text;
}

}  // namespace palvero::cli
