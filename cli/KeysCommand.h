#pragma once
// palvero-keys: the command line over the key editor (core/KeyEditor.h),
// the third front end. It parses the command line, drives TKeyEditor through
// a headless view and prints what the editor shows; the rules (the open and
// its checks, decoding, the save and its checks, the kept copy, the texts)
// are the core's.
//   palvero-keys [--model ftm300|ftm200] show FILE [--json]
//                                        set FILE P1=NAME [P2=NAME ...]
//                                        copy FROM TO
//                                        list [--json]
//                                        backups [--json]
//   palvero-keys --help | --version
#include <string>
#include <string_view>
#include <vector>

#include "keys/SetupFile.h"
#include "core/Languages.h"

namespace palvero::cli {

// Standard output and standard error, each given UTF-8 text.
class TConsole {
 public:
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;

 protected:
  ~TConsole() = default;
};

enum TExitCode : int {
  kDone = 0,
  kRefused = 1,   // refused or failed: nothing was written
  kWrongUse = 2,  // with a usage line
};

struct TRunSettings {
  TUiLanguage Language = TUiLanguage::English;  // of the messages
  // How setup files are opened (TSetupFile::SetStreamOpener); empty: the file itself.
  TSetupFile::TStreamOpener Opener;
};

// Runs the command line args (without the program's name); its exit code.
int RunKeys(const std::vector<std::string>& args, TConsole& console, const TRunSettings& settings);

}  // namespace palvero::cli
