#pragma once
// palvero-keys: the command line over the key editor (core/KeyEditor.h),
// the third front end. It parses the command line, drives TKeyEditor through
// a headless view and prints what the editor shows; the rules (the open and
// its checks, decoding, the save and its checks, the kept copy, the texts)
// are the core's. Each command is a row of KeysCommand.cpp: its name, usage,
// help and handler.
//   palvero-keys [--model ftm300|ftm200] show FILE [--json]
//                                        set FILE Pn=FUNCTION ...
//                                        copy FROM TO
//                                        list [--json]
//                                        backups [--json]
//                                        help [COMMAND]
//   palvero-keys --help | --version
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Languages.h"
#include "keys/Backups.h"
#include "keys/SetupFile.h"

namespace palvero::cli {

// Standard output could not take what was written; what holds the system's words.
class EOutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard output and standard error, each given UTF-8 text.
class TConsole {
 public:
  // Raises EOutputError unless all of text reached standard output.
  virtual void Out(std::string_view text) = 0;
  // What cannot be written to standard error is lost: there is nowhere left to say so.
  virtual void Err(std::string_view text) = 0;

 protected:
  ~TConsole() = default;
};

enum TExitCode : int {
  kDone = 0,
  kRefused = 1,   // refused or failed: nothing was written, unless the message says otherwise
  kWrongUse = 2,  // with a usage line
};

struct TRunSettings {
  TUiLanguage Language = TUiLanguage::English;  // of the messages
  // How setup files are opened for writing (TSetupFile::SetStreamOpener); empty: the file itself.
  TSetupFile::TStreamOpener Opener;
};

// Runs the command line args (without the program's name); its exit code.
int RunKeys(const std::vector<std::string>& args, TConsole& console, const TRunSettings& settings);

// The local time's offset from UTC in minutes where the system tells it
// (the platform's source, beside the console's).
std::optional<int> UtcOffsetMinutes(const TLocalTime& time);

}  // namespace palvero::cli
