/*
 * Each pass goes through the registry, and the free ReadSettings and WriteSettings build a store
 * of their own, so the key closes when the pass returns.
 */
#include "RegistryStore.h"

namespace palvero {

bool TRegistryStore::BeginRead() {
  registry_.CreateKey(SettingsKeyName);
  // A key that was just created but cannot be opened for reading gives false, and nothing is read.
  if (!registry_.KeyExists(SettingsKeyName)) return false;
  registry_.OpenKey(SettingsKeyName);  // when refused, every read finds nothing
  return true;
}

std::string TRegistryStore::ReadString(const char* name) { return registry_.ReadString(name); }

bool TRegistryStore::BeginWrite() {
  if (!registry_.KeyExists(SettingsKeyName)) return false;
  registry_.OpenKey(SettingsKeyName);  // when refused, the first write raises
  return true;
}

void TRegistryStore::WriteString(const char* name, const std::string& text) {
  registry_.WriteString(name, text);
}

void ReadSettings(const TSettingsCommands& commands) {
  TRegistryStore store;
  ReadSettings(commands, store);
}

void WriteSettings(const TSettingsCommands& commands) {
  TRegistryStore store;
  WriteSettings(commands, store);
}

}  // namespace palvero
