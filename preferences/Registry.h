#pragma once
// Access to the program's own key under HKEY_CURRENT_USER, for one pass of
// reading or writing the stored preferences. The object holds at most one
// open key and closes it when it is released.
#include <windows.h>

#include <string>

#include "base/Handles.h"

namespace palvero {

// The registry functions TRegistry calls. The defaults are the system's own;
// tests put functions in between that refuse what Wine never refuses (a
// create, a full-access open, a write) or change a value between two reads.
struct TRegistryApi {
  decltype(&RegCreateKeyExW) CreateKeyEx = &RegCreateKeyExW;
  decltype(&RegOpenKeyExW) OpenKeyEx = &RegOpenKeyExW;
  decltype(&RegQueryValueExW) QueryValueEx = &RegQueryValueExW;
  decltype(&RegSetValueExW) SetValueEx = &RegSetValueExW;
};

class TRegistry {
 public:
  // Access asked for when creating or opening a key, and when only testing
  // that one exists (query values, enumerate subkeys, read control).
  static constexpr REGSAM FullAccess = KEY_ALL_ACCESS;
  static constexpr REGSAM ExistsAccess = 0x20009;

  // Uses the functions installed by SetApi at the time of construction.
  TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Creates the key under HKEY_CURRENT_USER when it is missing; a present
  // key is left as it is. Nothing stays open. Raises Exception
  //   Failed to create key: "NAME"
  void CreateKey(const std::string& name);
  // Whether the key can be opened for reading; nothing stays open.
  bool KeyExists(const std::string& name) const;
  // Opens an existing key with full access, never creating it, and keeps it
  // open until the object is released. On failure no key is open: reads find
  // no value and writes fail.
  bool OpenKey(const std::string& name);

  // The text of a REG_SZ or REG_EXPAND_SZ value of the open key (an expand
  // string as stored, unexpanded), without one trailing NUL if it has one.
  // Empty when there is no such value, no open key, or no data. Raises for a
  // value of another type and for a read that fails.
  std::string ReadString(const std::string& valueName) const;
  // Stores text as REG_SZ without a terminating NUL. Raises Exception
  //   Failed to set data for value "NAME"
  void WriteString(const std::string& valueName, const std::string& text);

  // Installs the functions later objects use; returns the ones it replaces.
  static TRegistryApi SetApi(const TRegistryApi& api);

 private:
  TRegistryApi api_;
  RegKey key_;
};

}  // namespace palvero
