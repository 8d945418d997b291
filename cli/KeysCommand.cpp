#include "KeysCommand.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "base/Exceptions.h"
#include "cli/HeadlessView.h"
#include "cli/Texts.h"
#include "keys/Backups.h"
#include "keys/KeyFunctionTable.h"
#include "keys/SetupFileName.h"
#include "core/KeyEditor.h"
#include "resources/Version.h"

namespace palvero::cli {
namespace {

// A command line that does not say what to do: exit 2 with a usage line.
struct TWrongUse {
  std::string Message;
  std::string Command;  // whose usage line to show; empty: the general one
};
// A command that is understood but refused before anything is written: exit 1.
struct TRefusal {
  std::string Message;
};

struct TCommandLine {
  bool Help = false, Version = false, Json = false;
  std::optional<TRadioModel> Model;
  std::string Command;
  std::vector<std::string> Operands;
};

struct TCommand {
  const char* Name;
  const char* Operands;  // for the usage line
  bool Json;             // takes --json
};
constexpr TCommand kCommands[] = {
    {"show", "FILE [--json]", true},
    {"set", "FILE P1=NAME [P2=NAME ...]", false},
    {"copy", "FROM TO", false},
    {"list", "[--json]", true},
    {"backups", "[--json]", true},
};

const TCommand* FindCommand(std::string_view name) {
  for (const TCommand& command : kCommands)
    if (name == command.Name) return &command;
  return nullptr;
}

// pattern with each %s replaced by the next value.
std::string Fill(const char* pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  auto value = values.begin();
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && value != values.end()) {
      text += *value++;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

const char* ModelToken(TRadioModel model) { return model == TRadioModel::FTM200 ? "ftm200" : "ftm300"; }
const char* ModelName(TRadioModel model) { return ui::ModelRow(model).Name; }

// The editor as this program runs it: no About to show, but the platform's.
#ifdef _WIN32
constexpr TPlatform kPlatform = TPlatform::Windows;
#else
constexpr TPlatform kPlatform = TPlatform::Linux;
#endif
constexpr int kBits = static_cast<int>(sizeof(void*) * 8);

std::string Hex(std::uint8_t code) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(code));
  return text;
}

std::string KeyName(std::size_t key) { return {'P', static_cast<char>('1' + key)}; }

// A JSON string.
std::string Json(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string JsonKey(std::size_t key, std::uint8_t code, bool listed, const std::string& text) {
  return "{\"key\":" + Json(KeyName(key)) + ",\"code\":" + Json(Hex(code)) + ",\"function\":" + Json(text) +
         ",\"listed\":" + (listed ? "true" : "false") + "}";
}

std::string KeyLine(std::size_t key, std::uint8_t code, const std::string& text) {
  return "  " + KeyName(key) + "  " + Hex(code) + "  " + text + "\n";
}

class TRun {
 public:
  TRun(TConsole& console, const TRunSettings& settings) : console_(console), settings_(settings) {}

  int Run(const std::vector<std::string>& args) {
    try {
      const TCommandLine line = Parse(args);
      if (line.Help) return Help();
      if (line.Version) {
        console_.Out(std::string(texts::Program) + " (" PALVERO_PRODUCT_NAME ") " PALVERO_VERSION "\n");
        return kDone;
      }
      line_ = line;
      return Dispatch();
    } catch (const TWrongUse& wrong) {
      Error(wrong.Message);
      console_.Err(std::string(Text(texts::Usage)) + " " + UsageLine(wrong.Command) + "\n");
      return kWrongUse;
    } catch (const TRefusal& refusal) {
      Error(refusal.Message);
      return kRefused;
    } catch (const std::exception& e) {
      Error(e.what());
      return kRefused;
    } catch (...) {
      Error("Unknown error");
      return kRefused;
    }
  }

 private:
  const char* Text(const TTextPair& pair) const { return pair.In(settings_.Language); }
  void Error(const std::string& message) { console_.Err(std::string(texts::Program) + ": " + message + "\n"); }

  std::string UsageLine(const std::string& command, bool hint = true) const {
    const std::string start = std::string(texts::Program) + " [--model ftm300|ftm200] ";
    if (const TCommand* found = FindCommand(command)) return start + found->Name + " " + found->Operands;
    return start + "show|set|copy|list|backups ..." + (hint ? " (" + std::string(Text(texts::MoreHelp)) + ")" : "");
  }

  TCommandLine Parse(const std::vector<std::string>& args) const {
    TCommandLine line;
    std::vector<std::string> words;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (!options || arg.size() < 2 || arg[0] != '-') {
        words.push_back(arg);
      } else if (arg == "--") {
        options = false;
      } else if (arg == "--help" || arg == "-h") {
        line.Help = true;
      } else if (arg == "--version") {
        line.Version = true;
      } else if (arg == "--json") {
        line.Json = true;
      } else if (arg == "--model" || arg.starts_with("--model=")) {
        std::string value;
        if (arg == "--model") {
          if (i + 1 == args.size()) throw TWrongUse{Text(texts::ModelMissing), {}};
          value = args[++i];
        } else {
          value = arg.substr(8);
        }
        if (Lower(value) == "ftm300")
          line.Model = TRadioModel::FTM300;
        else if (Lower(value) == "ftm200")
          line.Model = TRadioModel::FTM200;
        else
          throw TWrongUse{Fill(Text(texts::ModelValue), {value}), {}};
      } else {
        throw TWrongUse{Fill(Text(texts::UnknownOption), {arg}), {}};
      }
    }
    if (!words.empty()) {
      line.Command = words.front();
      line.Operands.assign(words.begin() + 1, words.end());
    }
    return line;
  }

  int Help() {
    std::string folder;
    try {
      folder = BackupFolder();
    } catch (const Exception&) {
#ifdef _WIN32
      folder = "%LOCALAPPDATA%\\PALVERO\\Backups";
#else
      folder = "~/.local/share/PALVERO/backups";
#endif
    }
    console_.Out(Text(texts::Usage) + std::string(" ") + UsageLine({}, false) + "\n\n" +
                 Fill(Text(texts::Help), {folder}));
    return kDone;
  }

  int Dispatch() {
    if (line_.Command.empty()) throw TWrongUse{Text(texts::NoCommand), {}};
    const TCommand* command = FindCommand(line_.Command);
    if (!command) throw TWrongUse{Fill(Text(texts::UnknownCommand), {line_.Command}), {}};
    if (line_.Json && !command->Json) throw TWrongUse{Text(texts::JsonNotHere), line_.Command};
    const std::size_t count = line_.Operands.size();
    const std::string name = command->Name;
    const bool fits = name == "show" ? count == 1 : name == "set" ? count >= 2 : name == "copy" ? count == 2 : count == 0;
    if (!fits) throw TWrongUse{Fill(Text(texts::Operands), {name}), name};
    if (name == "show") return Show();
    if (name == "set") return Set();
    if (name == "copy") return Copy();
    if (name == "list") return List();
    return Backups();
  }

  // The model given, else the one the file's name tells.
  TRadioModel ModelFor(const std::string& path) const {
    if (line_.Model) return *line_.Model;
    if (const std::optional<TRadioModel> model = ModelOfFile(path)) return *model;
    throw TWrongUse{Fill(Text(texts::NoModel), {path}), line_.Command};
  }

  void Prepare(TKeyEditor& editor, TRadioModel model, TUiLanguage language) const {
    editor.SelectLanguage(language);
    editor.SelectModel(model);
    if (settings_.Opener) editor.SetStreamOpener(settings_.Opener);
  }

  void ReportSaved(const THeadlessView& view, const std::string& path) {
    console_.Err(path + ": " + view.Line(TTextLine::Status) + "\n");
  }

  int Show() {
    const std::string& path = line_.Operands[0];
    const TRadioModel model = ModelFor(path);
    THeadlessView view;
    TKeyEditor editor(view, kPlatform, kBits);
    // Programs read the texts in one language whatever the user's.
    Prepare(editor, model, line_.Json ? TUiLanguage::English : settings_.Language);
    editor.Open(path);
    const auto codes = editor.CodesShown();
    std::string out;
    if (line_.Json) {
      out = "{\"file\":" + Json(path) + ",\"model\":" + Json(ModelToken(model)) + ",\"keys\":[";
      for (std::size_t k = 0; k < codes.size(); ++k) {
        const int key = static_cast<int>(k);
        if (k) out += ",";
        out += JsonKey(k, codes[k], view.SelectedRow(key) >= 0, view.SelectorText(key));
      }
      out += "]}\n";
    } else {
      out = path + " (" + ModelName(model) + ")\n";
      for (std::size_t k = 0; k < codes.size(); ++k) out += KeyLine(k, codes[k], view.SelectorText(static_cast<int>(k)));
    }
    console_.Out(out);
    return kDone;
  }

  int Set() {
    const std::string& path = line_.Operands[0];
    std::array<std::optional<std::string>, TSetupFile::KeyCount> names;
    for (std::size_t i = 1; i < line_.Operands.size(); ++i) {
      const std::string& choice = line_.Operands[i];
      const bool valid = choice.size() > 3 && (choice[0] == 'P' || choice[0] == 'p') && choice[1] >= '1' &&
                         choice[1] <= '4' && choice[2] == '=';
      if (!valid) throw TWrongUse{Fill(Text(texts::NotAChoice), {choice}), line_.Command};
      std::optional<std::string>& name = names[static_cast<std::size_t>(choice[1] - '1')];
      if (name) throw TWrongUse{Fill(Text(texts::KeyTwice), {KeyName(static_cast<std::size_t>(choice[1] - '1'))}), line_.Command};
      name = choice.substr(3);
    }
    const TRadioModel model = ModelFor(path);
    // Every name is checked before the file is opened.
    const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
    std::array<int, TSetupFile::KeyCount> rows{};
    for (std::size_t k = 0; k < names.size(); ++k) {
      rows[k] = -1;
      if (!names[k]) continue;
      const std::optional<int> row = table.RowNamed(*names[k]);
      if (!row) throw TRefusal{Fill(Text(texts::NotAFunction), {*names[k], ModelName(model), ModelToken(model)})};
      rows[k] = *row;
    }
    THeadlessView view;
    TKeyEditor editor(view, kPlatform, kBits);
    Prepare(editor, model, settings_.Language);
    editor.Open(path);
    // As a user who chooses those rows in the window; the other selectors
    // keep what the open showed, a code not in the list included.
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (rows[k] >= 0) view.SelectRow(static_cast<int>(k), rows[k]);
    editor.Save();
    ReportSaved(view, path);
    return kDone;
  }

  // A kept copy may be named without its folder, as backups lists it.
  static std::array<std::uint8_t, 4> KeyCodesOf(const std::string& from) {
    try {
      return ReadKeyCodes(from);
    } catch (const Exception&) {
      if (from.find_first_of("/\\") != std::string::npos || !ParseKeptCopyFileName(from)) throw;
      std::optional<std::array<std::uint8_t, 4>> kept;
      try {
#ifdef _WIN32
        kept = ReadKeyCodes(BackupFolder() + "\\" + from);
#else
        kept = ReadKeyCodes(BackupFolder() + "/" + from);
#endif
      } catch (const Exception&) {
      }
      if (kept) return *kept;
      throw;  // what the name as given came to
    }
  }

  int Copy() {
    const std::string& from = line_.Operands[0];
    const std::string& to = line_.Operands[1];
    const TRadioModel modelFrom = ModelFor(from);
    const TRadioModel modelTo = ModelFor(to);
    if (modelFrom != modelTo)
      throw TRefusal{Fill(Text(texts::OtherModels), {from, ModelName(modelFrom), to, ModelName(modelTo)})};
    const std::array<std::uint8_t, 4> codes = KeyCodesOf(from);
    THeadlessView view;
    TKeyEditor editor(view, kPlatform, kBits);
    Prepare(editor, modelTo, settings_.Language);
    editor.Open(to);
    editor.SaveCodes(codes);
    ReportSaved(view, to);
    return kDone;
  }

  int List() {
    std::vector<TRadioModel> models{TRadioModel::FTM300, TRadioModel::FTM200};
    if (line_.Model) models = {*line_.Model};
    std::string out = line_.Json ? "[" : "";
    for (std::size_t m = 0; m < models.size(); ++m) {
      const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(models[m]);
      const std::vector<std::string> names = TKeyEditor::FunctionNames(models[m]);
      if (line_.Json) {
        out += std::string(m ? "," : "") + "{\"model\":" + Json(ModelToken(models[m])) + ",\"functions\":[";
        for (std::size_t row = 0; row < names.size(); ++row)
          out += std::string(row ? "," : "") + "{\"name\":" + Json(names[row]) +
                 ",\"code\":" + Json(table.CodeText(static_cast<int>(row))) + "}";
        out += "]}";
      } else {
        out += std::string(m ? "\n" : "") + ModelName(models[m]) + "\n";
        for (std::size_t row = 0; row < names.size(); ++row)
          out += "  " + std::string(table.CodeText(static_cast<int>(row))) + "  " + names[row] + "\n";
      }
    }
    console_.Out(out + (line_.Json ? "]\n" : ""));
    return kDone;
  }

  int Backups() {
    const std::string folder = BackupFolder();
    const std::vector<TKeptCopy> copies = KeptCopies();
    const TUiLanguage language = line_.Json ? TUiLanguage::English : settings_.Language;
    std::string out;
    if (line_.Json) out = "{\"folder\":" + Json(folder) + ",\"copies\":[";
    else out = Fill(Text(copies.empty() ? texts::NoneKept : texts::KeptIn), {folder}) + "\n";
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const TKeptCopy& copy = copies[i];
      const std::optional<TRadioModel> model = line_.Model ? line_.Model : copy.Model;
      char checksum[9];
      std::snprintf(checksum, sizeof checksum, "%08lx", static_cast<unsigned long>(copy.Name.Checksum));
      if (line_.Json) {
        out += std::string(i ? "," : "") + "{\"file\":" + Json(copy.FileName) + ",\"path\":" + Json(copy.Path) +
               ",\"model\":" + (model ? Json(ModelToken(*model)) : "null") + ",\"time\":" +
               Json(TimeText(copy.Name.Time)) + ",\"checksum\":" + Json(checksum) + ",\"keys\":";
      } else {
        out += copy.FileName + "  " + (model ? ModelName(*model) : Text(texts::UnknownModel)) + "  " +
               TimeText(copy.Name.Time) + "\n";
      }
      if (!copy.Keys) {
        out += line_.Json ? "null,\"error\":" + Json(copy.Error) + "}" : "  " + copy.Error + "\n";
        continue;
      }
      if (line_.Json) out += "[";
      for (std::size_t k = 0; k < copy.Keys->size(); ++k) {
        const std::uint8_t code = (*copy.Keys)[k];
        if (!model) {
          out += line_.Json ? std::string(k ? "," : "") + "{\"key\":" + Json(KeyName(k)) + ",\"code\":" + Json(Hex(code)) + "}"
                            : "  " + KeyName(k) + "  " + Hex(code) + "\n";
          continue;
        }
        const TKeyEditor::TCodeShown shown = TKeyEditor::CodeText(*model, code, language);
        out += line_.Json ? std::string(k ? "," : "") + JsonKey(k, code, shown.Listed, shown.Text)
                          : KeyLine(k, code, shown.Text);
      }
      if (line_.Json) out += "]}";
    }
    if (line_.Json) out += "]}\n";
    console_.Out(out);
    return kDone;
  }

  TConsole& console_;
  const TRunSettings& settings_;
  TCommandLine line_;
};

}  // namespace

int RunKeys(const std::vector<std::string>& args, TConsole& console, const TRunSettings& settings) {
  return TRun(console, settings).Run(args);
}

}  // namespace palvero::cli
