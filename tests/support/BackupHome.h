#pragma once
// Where a test's kept copies go: the environment variable that names the
// backup folder's home (LOCALAPPDATA on Windows, XDG_DATA_HOME on Linux)
// pointed at a fresh temporary folder, or at a value given, while the object
// lives; the value before comes back after. Every test program holds one for
// its whole run (PrivateBackupHome.cpp), so no test keeps copies in the
// user's own folder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace palvero::test {

// An environment variable set to a value (nullopt: unset) while the object
// lives, as the process and the programs it starts see it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

class ScopedBackupHome {
 public:
  ScopedBackupHome();
  // The variable set to value as it stands (a file, a relative path ...).
  explicit ScopedBackupHome(const std::string& value);
  ~ScopedBackupHome();
  ScopedBackupHome(const ScopedBackupHome&) = delete;
  ScopedBackupHome& operator=(const ScopedBackupHome&) = delete;

  static const char* Variable();
  // What the variable names, and the backup folder in it.
  const std::string& Home() const { return home_; }
  std::string Folder() const;
  // The names of the files in Folder(), sorted; none when it does not exist.
  std::vector<std::string> Files() const;
  std::string File(const std::string& name) const;

 private:
  std::unique_ptr<TempDir> dir_;
  std::string home_;
  ScopedVariable variable_;
};

}  // namespace palvero::test
