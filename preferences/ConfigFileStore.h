#pragma once
// The stored preferences on Linux: an INI file in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config), PALVERO/PALVERO.conf, with the
// values Model and Lang and the same tokens as on Windows. QSettings reads
// it. A write replaces the whole file: a new file beside it, written and
// flushed, then renamed over it and the folder flushed, each step checked,
// so that the old file stays as it was unless the new one is on the device.
// A file that cannot be read or parsed reads as nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Settings.h"

class QSettings;

namespace palvero {

class TConfigFileStore : public TSettingsStore {
 public:
  // How the new file and then its folder are flushed to the device: fsync.
  // Tests put in one that fails, as a failing device would.
  using TSync = std::function<int(int fd)>;

  // The file in the user's configuration folder, as it is now.
  TConfigFileStore();
  explicit TConfigFileStore(std::string path, TSync sync = nullptr);
  ~TConfigFileStore() override;

  // "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf" where that is an absolute path,
  // else "$HOME/.config/PALVERO/PALVERO.conf" (the XDG base directory rules
  // ignore a relative one).
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  // False for a missing, unreadable or damaged file.
  bool BeginRead() override;
  // Raises for a value that is not plain text (a list, say).
  std::string ReadString(const char* name) override;
  bool BeginWrite() override;
  void WriteString(const char* name, const std::string& text) override;
  // Writes the file with the values written since BeginWrite; raises
  //   Failed to write the settings file "PATH"
  // when any step fails, and the old file stays as it was.
  void EndWrite() override;

 private:
  std::string path_;
  TSync sync_;
  std::unique_ptr<QSettings> settings_;
  std::map<std::string, std::string> values_;
};

}  // namespace palvero
