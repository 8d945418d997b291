/*
 * Points the backup home variable (LOCALAPPDATA on Windows, XDG_DATA_HOME elsewhere) at a
 * temporary folder or a given path for one scope, and lists the regular files in the backups
 * folder under it. ScopedVariable reads the variable's old value on construction, absence
 * included, and puts it back on destruction. Get, Set and Names wrap the platform calls for both
 * cases.
 */
#include "BackupHome.h"

#include <algorithm>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include "base/Handles.h"
#include "base/Utf.h"
#else
#include <dirent.h>
#endif

namespace palvero::test {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';

std::optional<std::string> Get(const char* name) {
  // The buffer size is passed to the call as its limit.
  wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(Widen(name).c_str(), value, 32768);
  // A zero length together with ERROR_ENVVAR_NOT_FOUND means the variable is absent. Any other
  // zero length gives an empty string.
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return Narrow(std::wstring(value, length));
}
void Set(const char* name, const std::optional<std::string>& value) {
  // Passing nullptr as the value deletes the variable, so an empty optional unsets it.
  SetEnvironmentVariableW(Widen(name).c_str(), value ? Widen(*value).c_str() : nullptr);
}
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data{};
  FindHandle find(FindFirstFileW((Widen(folder) + L"\\*").c_str(), &data));
  if (!find) return names;
  do {
    // Only entries without the directory attribute are kept, and only their bare names.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(data.cFileName));
  } while (FindNextFileW(find.Get(), &data));
  return names;
}
#else
constexpr char kSeparator = '/';

std::optional<std::string> Get(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}
void Set(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir))
    if (entry->d_type != DT_DIR) names.push_back(entry->d_name);
  closedir(dir);
  return names;
}
#endif

}  // namespace

const char* ScopedBackupHome::Variable() {
#ifdef _WIN32
  return "LOCALAPPDATA";
#else
  return "XDG_DATA_HOME";
#endif
}

ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value)
    : name_(name), before_(Get(name)) {
  Set(name, value);
}

ScopedVariable::~ScopedVariable() { Set(name_.c_str(), before_); }

ScopedBackupHome::ScopedBackupHome()
    : dir_(std::make_unique<TempDir>()), home_(dir_->Path()), variable_(Variable(), home_) {}

// With a given path no temporary folder is made; dir_ stays empty and nothing is deleted
// afterwards.
ScopedBackupHome::ScopedBackupHome(const std::string& value) : home_(value), variable_(Variable(), home_) {}

ScopedBackupHome::~ScopedBackupHome() = default;

std::string ScopedBackupHome::Folder() const {
#ifdef _WIN32
  return home_ + "\\PALVERO\\Backups";
#else
  return home_ + "/PALVERO/backups";
#endif
}

std::vector<std::string> ScopedBackupHome::Files() const {
  std::vector<std::string> names = Names(Folder());
  // Sorted so that tests compare against a fixed order, whatever order the directory listing
  // returns.
  std::sort(names.begin(), names.end());
  return names;
}

// Only joins the folder and name with the platform separator; it does not check that the file
// exists.
std::string ScopedBackupHome::File(const std::string& name) const { return Folder() + kSeparator + name; }

}  // namespace palvero::test
