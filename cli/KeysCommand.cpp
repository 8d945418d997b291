#include "KeysCommand.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <span>

#include "base/Exceptions.h"
#include "cli/HeadlessView.h"
#include "cli/Output.h"
#include "cli/Texts.h"
#include "core/KeyEditor.h"
#include "keys/KeyFunctionTable.h"
#include "keys/RadioModels.h"
#include "keys/SetupFileName.h"
#include "resources/Version.h"

namespace palvero::cli {
namespace {

// A command line that does not say what to do: exit 2 with a usage line.
struct TWrongUse {
  std::string Message;
  std::string Command;  // whose usage line to show; empty: the general one
};
// A command that is understood but refused or failed: exit 1.
struct TRefusal {
  std::string Message;
};

using TCodes = std::array<std::uint8_t, TSetupFile::KeyCount>;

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

std::string KeyName(std::size_t key) { return {'P', static_cast<char>('1' + key)}; }

std::string HexCode(std::uint8_t code) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[code >> 4] + kDigits[code & 15];
}

// The code's value of a list row's code text (two hex digits).
std::uint8_t CodeValue(std::string_view text) {
  unsigned value = 0;
  for (char c : text) value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
  return static_cast<std::uint8_t>(value);
}

const char* ModelName(TRadioModel model) { return RadioModel(model).Name; }

// Each model's token after prefix, joined by separator, the last by last:
// "ftm300|ftm200", "--model ftm300 or --model ftm200".
std::string ModelTokens(std::string_view prefix, std::string_view separator, std::string_view last) {
  std::string text;
  const std::span<const TRadioModelRow> models = RadioModels();
  for (std::size_t m = 0; m < models.size(); ++m) {
    if (m) text += m + 1 == models.size() ? last : separator;
    text += prefix;
    text += models[m].Token;
  }
  return text;
}

// The editor as this program runs it: no About to show, but the platform's.
#ifdef _WIN32
constexpr TPlatform kPlatform = TPlatform::Windows;
#else
constexpr TPlatform kPlatform = TPlatform::Linux;
#endif
constexpr int kBits = static_cast<int>(sizeof(void*) * 8);

struct TCommandLine {
  bool Help = false, Version = false, Json = false;
  std::optional<TRadioModel> Model;
  std::string Command;
  std::vector<std::string> Operands;
};

class TRun;

// A command: its name, its usage line's operands, its help, how many
// operands it takes, whether it takes --json, and what runs it.
struct TCommandRow {
  const char* Name;
  TTextPair Operands;
  TTextPair Help;
  std::size_t Least, Most;
  bool Json;
  int (TRun::*Handler)();
};

const TCommandRow* FindCommand(std::string_view name);

class TRun {
 public:
  TRun(TConsole& console, const TRunSettings& settings) : console_(console), settings_(settings) {}

  int Run(const std::vector<std::string>& args) {
    try {
      line_ = Parse(args);
      if (line_.Version) {
        console_.Out(std::string(texts::Program) + " (" PALVERO_PRODUCT_NAME ") " PALVERO_VERSION "\n");
        return kDone;
      }
      if (line_.Help) return HelpOf(line_.Command);
      return Dispatch();
    } catch (const TWrongUse& wrong) {
      Error(wrong.Message);
      console_.Err(UsageLine(wrong.Command) + "\n");
      if (wrong.Command.empty()) console_.Err(std::string(Text(texts::MoreHelp)) + "\n");
      return kWrongUse;
    } catch (const TRefusal& refusal) {
      Error(refusal.Message);
    } catch (const EOutputError& e) {
      Error(Fill(Text(texts::OutputFailed), {e.what()}));
    } catch (const std::exception& e) {
      Error(e.what());
    } catch (...) {
      Error(Text(texts::UnknownError));
    }
    return kRefused;
  }

  int Show();
  int Set();
  int Copy();
  int List();
  int Backups();
  int HelpCommand();

 private:
  const char* Text(const TTextPair& pair) const { return pair.In(settings_.Language); }
  void Error(const std::string& message) { console_.Err(std::string(texts::Program) + ": " + message + "\n"); }
  std::string Alternatives(std::string_view prefix) const { return ModelTokens(prefix, ", ", Text(texts::Or)); }
  // Programs read the texts in one language whatever the user's.
  TUiLanguage OutputLanguage() const { return line_.Json ? TUiLanguage::English : settings_.Language; }

  std::string UsageLine(const std::string& command) const {
    std::string line = std::string(Text(texts::Usage)) + " " + texts::Program + " [--model " +
                       ModelTokens("", "|", "|") + "] ";
    if (const TCommandRow* found = FindCommand(command)) return line + found->Name + " " + Text(found->Operands);
    return line + Text(texts::AnyCommand);
  }

  int HelpOf(const std::string& command) {
    if (const TCommandRow* found = FindCommand(command)) {
      console_.Out(UsageLine(command) + "\n\n" + Text(found->Help));
      return kDone;
    }
    if (!command.empty()) throw TWrongUse{Fill(Text(texts::UnknownCommand), {command}), {}};
    std::string folder;
    try {
      folder = BackupFolder();
    } catch (const Exception& e) {
      folder = e.what();
    }
    console_.Out(UsageLine({}) + "\n\n" + Fill(Text(texts::Help), {ModelTokens("", "|", "|"), folder}));
    return kDone;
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
          if (i + 1 == args.size()) throw TWrongUse{Fill(Text(texts::ModelMissing), {Alternatives("")}), {}};
          value = args[++i];
        } else {
          value = arg.substr(8);
        }
        line.Model = ModelOfToken(value);
        if (!line.Model) throw TWrongUse{Fill(Text(texts::ModelValue), {Alternatives(""), value}), {}};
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

  int Dispatch() {
    if (line_.Command.empty()) throw TWrongUse{Text(texts::NoCommand), {}};
    const TCommandRow* command = FindCommand(line_.Command);
    if (!command) throw TWrongUse{Fill(Text(texts::UnknownCommand), {line_.Command}), {}};
    if (line_.Json && !command->Json) throw TWrongUse{Text(texts::JsonNotHere), line_.Command};
    const std::size_t count = line_.Operands.size();
    if (count < command->Least || count > command->Most)
      throw TWrongUse{Fill(Text(texts::Operands), {command->Name}), command->Name};
    return (this->*command->Handler)();
  }

  // An editor of this run, on the model given, speaking the messages' language.
  std::unique_ptr<TKeyEditor> Editor(TRadioModel model) {
    auto editor = std::make_unique<TKeyEditor>(view_, kPlatform, kBits);
    editor->SelectLanguage(settings_.Language);
    editor->SelectModel(model);
    if (settings_.Opener) editor->SetStreamOpener(settings_.Opener);
    return editor;
  }

  // The model of the file at path: the one its name tells, which --model may
  // not contradict; else the one --model gives. A file whose name tells none
  // and that --model does not name is wrong use, once it is known to be
  // there: a file that cannot be read fails with the reason.
  TRadioModel ModelFor(const std::string& path) {
    const std::optional<TRadioModel> named = ModelOfFile(path);
    if (named && line_.Model && *named != *line_.Model)
      throw TRefusal{Fill(Text(texts::ModelNotTheFiles), {path, ModelName(*named), ModelName(*line_.Model)})};
    if (named) return *named;
    if (line_.Model) return *line_.Model;
    Editor(DefaultRadioModel)->OpenToRead(path);
    throw TWrongUse{Fill(Text(texts::NoModel), {path, Alternatives("--model ")}), line_.Command};
  }

  // What the model shows for a code, in the output's language.
  TKeyShown Shown(TRadioModel model, std::uint8_t code) const {
    const TKeyEditor::TCodeShown shown = TKeyEditor::CodeText(model, code, OutputLanguage());
    return {code, shown.Listed ? std::optional<std::string>(shown.Text) : std::nullopt, shown.Text};
  }

  void Print(const auto& document) { console_.Out(line_.Json ? Json(document) : cli::Text(document, OutputLanguage())); }

  // Saves codes into the file the editor holds open, unless it holds them
  // already: then nothing is written and no copy is kept.
  int SaveIfChanged(TKeyEditor& editor, const std::string& path, const TCodes& codes) {
    if (codes == editor.CodesShown()) {
      console_.Err(path + ": " + Text(texts::NothingChanged) + "\n");
      return kDone;
    }
    try {
      editor.SaveCodes(codes);
    } catch (const EWriteError& e) {
      // The write had begun: some or all of the new codes may be on the card.
      throw TRefusal{Fill(Text(texts::MayHoldNewKeys), {e.what(), path})};
    }
    console_.Err(path + ": " + view_.Line(TTextLine::Status) + "\n");
    return kDone;
  }

  // A kept copy may be named without its folder, as backups lists it: the
  // path of the file to read for from.
  std::string SourcePath(const std::string& from) {
    if (FileNameOf(from) != from || !ParseKeptCopyFileName(from)) return from;
    try {
      Editor(DefaultRadioModel)->OpenToRead(from);
      return from;
    } catch (const Exception&) {
      std::optional<std::string> kept;
      try {
        const std::string path = PathInFolder(BackupFolder(), from);
        ReadKeptCopyKeyCodes(from);  // a link in the folder is no copy: refused, not followed
        Editor(DefaultRadioModel)->OpenToRead(path);
        kept = path;
      } catch (const Exception&) {
      }
      if (kept) return *kept;
      throw;  // what the name as given came to
    }
  }

  TConsole& console_;
  const TRunSettings& settings_;
  TCommandLine line_;
  THeadlessView view_;
};

int TRun::Show() {
  const std::string& path = line_.Operands[0];
  const TRadioModel model = ModelFor(path);
  const std::unique_ptr<TKeyEditor> editor = Editor(model);
  editor->OpenToRead(path);
  const TCodes codes = editor->CodesShown();
  TShowDocument document{path, model, {}};
  for (std::size_t k = 0; k < codes.size(); ++k) document.Keys[k] = Shown(model, codes[k]);
  Print(document);
  return kDone;
}

int TRun::Set() {
  const std::string& path = line_.Operands[0];
  std::array<std::optional<std::string>, TSetupFile::KeyCount> choices;
  for (std::size_t i = 1; i < line_.Operands.size(); ++i) {
    const std::string& choice = line_.Operands[i];
    const bool valid = choice.size() > 3 && (choice[0] == 'P' || choice[0] == 'p') && choice[1] >= '1' &&
                       choice[1] <= '4' && choice[2] == '=';
    if (!valid) throw TWrongUse{Fill(Text(texts::NotAChoice), {choice}), line_.Command};
    const auto key = static_cast<std::size_t>(choice[1] - '1');
    if (choices[key]) throw TWrongUse{Fill(Text(texts::KeyTwice), {KeyName(key)}), line_.Command};
    choices[key] = choice.substr(3);
  }
  const TRadioModel model = ModelFor(path);
  const char* const token = RadioModel(model).Token;
  // Every choice is checked before the file is opened; a code not in the
  // list, once it is open.
  const TKeyFunctionTable& table = RadioModel(model).Functions;
  std::array<std::optional<std::uint8_t>, TSetupFile::KeyCount> chosen;
  for (std::size_t k = 0; k < choices.size(); ++k) {
    if (!choices[k]) continue;
    chosen[k] = table.CodeOfChoice(*choices[k]);
    if (chosen[k]) continue;
    if (const std::optional<std::string_view> nearest = table.NearestName(*choices[k]))
      throw TRefusal{Fill(Text(texts::NotAFunctionNear), {*choices[k], ModelName(model), *nearest, token})};
    throw TRefusal{Fill(Text(texts::NotAFunction), {*choices[k], ModelName(model), token})};
  }
  const std::unique_ptr<TKeyEditor> editor = Editor(model);
  editor->Open(path);
  TCodes codes = editor->CodesShown();
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    if (!chosen[k]) continue;
    // A code not in the list stays where the key holds it: what show printed
    // can be given back; it is put on no other key.
    if (!TKeyEditor::CodeText(model, *chosen[k], TUiLanguage::English).Listed && *chosen[k] != codes[k])
      throw TRefusal{Fill(Text(texts::CodeNotListed),
                          {path, HexCode(*chosen[k]), ModelName(model), KeyName(k), token})};
    codes[k] = *chosen[k];
  }
  return SaveIfChanged(*editor, path, codes);
}

int TRun::Copy() {
  const std::string from = SourcePath(line_.Operands[0]);
  const std::string& to = line_.Operands[1];
  const TRadioModel modelFrom = ModelFor(from);
  const TRadioModel modelTo = ModelFor(to);
  if (modelFrom != modelTo)
    throw TRefusal{Fill(Text(texts::OtherModels), {from, ModelName(modelFrom), to, ModelName(modelTo)})};
  const std::unique_ptr<TKeyEditor> editor = Editor(modelTo);
  editor->OpenToRead(from);
  const TCodes codes = editor->CodesShown();
  editor->Open(to);
  return SaveIfChanged(*editor, to, codes);
}

int TRun::List() {
  TListDocument document;
  for (const TRadioModelRow& row : RadioModels()) {
    if (line_.Model && *line_.Model != row.Model) continue;
    TListDocument::TModel model{row.Model, {}};
    const std::vector<std::string> names = TKeyEditor::FunctionNames(row.Model);
    for (std::size_t r = 0; r < names.size(); ++r)
      model.Functions.push_back({names[r], CodeValue(row.Functions.CodeText(static_cast<int>(r)))});
    document.Models.push_back(std::move(model));
  }
  Print(document);
  return kDone;
}

int TRun::Backups() {
  TBackupsDocument document{BackupFolder(), {}};
  for (const TKeptCopy& kept : KeptCopies()) {
    // Each copy by the model its own name tells; --model for one whose name tells none.
    const std::optional<TRadioModel> model = kept.Model ? kept.Model : line_.Model;
    TBackupsDocument::TCopy copy{kept.FileName, kept.Path, model, kept.Name.Time, UtcOffsetMinutes(kept.Name.Time),
                                 kept.Name.Checksum, std::nullopt, kept.Error};
    if (kept.Keys) {
      copy.Keys.emplace();
      for (std::size_t k = 0; k < kept.Keys->size(); ++k)
        (*copy.Keys)[k] = model ? Shown(*model, (*kept.Keys)[k]) : TKeyShown{(*kept.Keys)[k], {}, {}};
    }
    document.Copies.push_back(std::move(copy));
  }
  Print(document);
  return kDone;
}

int TRun::HelpCommand() { return HelpOf(line_.Operands.empty() ? std::string() : line_.Operands[0]); }

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

constexpr TCommandRow kCommands[] = {
    {"show", texts::ShowOperands, texts::ShowHelp, 1, 1, true, &TRun::Show},
    {"set", texts::SetOperands, texts::SetHelp, 2, kAny, false, &TRun::Set},
    {"copy", texts::CopyOperands, texts::CopyHelp, 2, 2, false, &TRun::Copy},
    {"list", texts::JsonOperand, texts::ListHelp, 0, 0, true, &TRun::List},
    {"backups", texts::JsonOperand, texts::BackupsHelp, 0, 0, true, &TRun::Backups},
    {"help", texts::HelpOperands, texts::HelpHelp, 0, 1, false, &TRun::HelpCommand},
};

const TCommandRow* FindCommand(std::string_view name) {
  for (const TCommandRow& command : kCommands)
    if (name == command.Name) return &command;
  return nullptr;
}

}  // namespace

int RunKeys(const std::vector<std::string>& args, TConsole& console, const TRunSettings& settings) {
  return TRun(console, settings).Run(args);
}

}  // namespace palvero::cli
