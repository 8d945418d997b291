#pragma once
// The stored preferences on Linux: an INI file in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config), PALVERO/PALVERO.conf, with the
// values Model and Lang and the same tokens as on Windows. QSettings reads and
// writes it; a write replaces the whole file at once (a crash never leaves
// half of one). A file that cannot be read or parsed reads as nothing.
#include <memory>
#include <string>

#include "Settings.h"

class QSettings;

namespace palvero {

class TConfigFileStore : public TSettingsStore {
 public:
  // The file in the user's configuration folder, as it is now.
  TConfigFileStore();
  explicit TConfigFileStore(std::string path);
  ~TConfigFileStore() override;

  // "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf", else under ~/.config.
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  // False for a missing, unreadable or damaged file.
  bool BeginRead() override;
  // Raises for a value that is not plain text (a list, say).
  std::string ReadString(const char* name) override;
  bool BeginWrite() override;
  void WriteString(const char* name, const std::string& text) override;
  // Writes the file; raises
  //   Failed to write the settings file "PATH"
  // when it could not be replaced, and the old file stays as it was.
  void EndWrite() override;

 private:
  std::string path_;
  std::unique_ptr<QSettings> settings_;
};

}  // namespace palvero
