#pragma once
// The stored preferences in the registry: the key HKEY_CURRENT_USER\PALVERO
// with two REG_SZ values. One object is one pass, and closes its key when it
// is released.
#include "Registry.h"
#include "Settings.h"

namespace palvero {

class TRegistryStore : public TSettingsStore {
 public:
  // Creates the key when it is missing (raises when it cannot), then opens it
  // when it exists; a refused open leaves no key open, and reads find nothing.
  bool BeginRead() override;
  std::string ReadString(const char* name) override;
  // Opens the key when it exists; it is never created here. When the open is
  // refused, the first write raises.
  bool BeginWrite() override;
  void WriteString(const char* name, const std::string& text) override;

 private:
  TRegistry registry_;
};

}  // namespace palvero
