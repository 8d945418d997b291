/*
 * Supplies the setup file benches with contents and with the program's timed load and save.
 * SetupFileContents fills a pattern and places four FTM-300 key codes at the key area. ProgramRun
 * then opens the file, loads it, decodes each code, sets it again, writes back and closes.
 */
#include "SetupFileRuns.h"

#include <chrono>
#include <stdexcept>

#include "keys/KeyFunctionTable.h"
#include "keys/SetupFile.h"
#include "tests/support/BareSetupFile.h"

namespace palvero::bench {
namespace {

constexpr TRadioModel kModel = TRadioModel::FTM300;

std::uint8_t KeyCodeFor(int key) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(kModel);
  // Key k takes row (5k + 3) modulo the row count: key 0 row 3, key 1 row 8.
  return table.Encode((key * 5 + 3) % table.Count());
}

}  // namespace

std::vector<std::uint8_t> SetupFileContents(std::int64_t size) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // The low byte of i*13 + i/4096. The term i/4096 shifts the pattern every 4096 bytes, so pages
  // differ.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 4096) & 0xFF);
  for (int key = 0; key < TSetupFile::KeyCount; ++key)
    bytes[static_cast<std::size_t>(TSetupFile::KeyAreaOffset + key)] = KeyCodeFor(key);
  return bytes;
}

double ProgramRun(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  TBareSetupFile setup;
  setup.Open(path);
  setup.Load();
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(kModel);
  int decoded = 0;
  for (int key = 0; key < TSetupFile::KeyCount; ++key)
    if (const auto row = table.Decode(setup.KeyCode(key))) {
      setup.SetKeyCode(key, table.Encode(*row));
      ++decoded;
    }
  setup.WriteBack();
  setup.Close();
  const double elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  // Checked after the clock stops, so a failed decode fails the run without its cost being timed.
  if (decoded != TSetupFile::KeyCount) throw std::runtime_error("a key code did not decode");
  return elapsed;
}

}  // namespace palvero::bench
