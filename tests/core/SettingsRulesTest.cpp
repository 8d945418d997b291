// The rules of the two passes over the stored preferences, over a store in
// memory: what a read applies and in which order, what a write stores, and
// what goes wrong quietly or aloud. Each platform's store is tested on its own
// (tests/win32/RegistryTest, tests/qt/ConfigFileStoreTest).
#include "preferences/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvero {
namespace {

// values holds what a read finds, written holds what a write stored, and calls keeps every call in
// order, so a test can check both the result and the order of steps.
class MemoryStore : public TSettingsStore {
 public:
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> written;
  // readable and writable are what BeginRead and BeginWrite return; refuseWrite and refuseEnd make
  // WriteString or EndWrite throw.
  bool readable = true, writable = true, refuseWrite = false, refuseEnd = false;
  // The optional compared with a name matches only when it is set and holds that name, so an empty
  // optional makes every read succeed.
  std::optional<std::string> unreadable;  // a value that cannot be read as text
  std::vector<std::string> calls;

  bool BeginRead() override {
    calls.push_back("BeginRead");
    return readable;
  }
  std::string ReadString(const char* name) override {
    calls.push_back(std::string("Read ") + name);
    if (unreadable == name) throw std::runtime_error("not text");
    const auto found = values.find(name);
    // A name that is not stored reads as an empty string rather than throwing.
    return found == values.end() ? std::string() : found->second;
  }
  bool BeginWrite() override {
    calls.push_back("BeginWrite");
    return writable;
  }
  void WriteString(const char* name, const std::string& text) override {
    calls.push_back(std::string("Write ") + name);
    if (refuseWrite) throw std::runtime_error("refused");
    written[name] = text;
  }
  void EndWrite() override {
    calls.push_back("EndWrite");
    if (refuseEnd) throw std::runtime_error("not stored");
  }
};

// Stands in for the window's menus: each command adds its label to ran, and throws when raiseOn
// equals that label; model and language are what the getters report as checked.
struct Window {
  std::vector<std::string> ran;
  std::string model = Ftm300Token, language = EnglishToken;
  std::string raiseOn;
  TSettingsCommands Commands() {
    // what is a pointer to a string literal captured by value, so each command keeps its own label
    // after command returns.
    const auto command = [this](const char* what) {
      return [this, what] {
        ran.push_back(what);
        if (raiseOn == what) throw std::runtime_error("refused");
      };
    };
    // The FTM 200 entry is listed first, which is why Models[0] in the unwired case is the command
    // that the stored "menuitem13" selects.
    return {{{Ftm200Token, command("FTM 200")}, {Ftm300Token, command("FTM 300")}},
            {{EnglishToken, command("English")}, {PolishToken, command("Polski")}},
            [this] { return model; },
            [this] { return language; }};
  }
};

TEST(SettingsRules, AReadAppliesTheModelThenTheLanguageForExactTokensOnly) {
  struct {
    const char* name;
    std::map<std::string, std::string> stored;
    std::vector<std::string> ran;
  } const cases[] = {
      {"nothing stored", {}, {}},
      {"both", {{"Model", "menuitem13"}, {"Lang", "PL"}}, {"FTM 200", "Polski"}},
      {"the defaults", {{"Model", "menuitem16"}, {"Lang", "EN"}}, {"FTM 300", "English"}},
      {"only the language", {{"Lang", "PL"}}, {"Polski"}},
      {"other case", {{"Model", "MenuItem13"}, {"Lang", "pl"}}, {}},
      {"blanks around", {{"Model", " menuitem13"}, {"Lang", "PL "}}, {}},
      {"a name, not a token", {{"Model", "FTM 200"}, {"Lang", "Polski"}}, {}},
      {"swapped", {{"Model", "PL"}, {"Lang", "menuitem13"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore store;
    store.values = c.stored;
    Window window;
    ReadSettings(window.Commands(), store);
    EXPECT_EQ(window.ran, c.ran);
    // In every case the store is asked for both names in the same order, whether or not anything
    // was stored or applied.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"BeginRead", "Read Model", "Read Lang"}));
  }
}

// Stored preferences are a convenience: what goes wrong applying them ends
// the reading there, without a word; a store that cannot be readied says so.
TEST(SettingsRules, AReadStopsQuietlyAtTheFirstThingThatFails) {
  const std::map<std::string, std::string> both{{"Model", "menuitem13"}, {"Lang", "PL"}};
  {
    MemoryStore store;
    store.values = both;
    // The Model read throws: nothing is applied, and the exception does not reach the caller.
    store.unreadable = "Model";
    Window window;
    EXPECT_NO_THROW(ReadSettings(window.Commands(), store));
    EXPECT_EQ(window.ran, std::vector<std::string>{});
  }
  {
    MemoryStore store;
    store.values = both;
    Window window;
    // The model command runs and then throws, so the reading stops before Lang is even read.
    window.raiseOn = "FTM 200";
    EXPECT_NO_THROW(ReadSettings(window.Commands(), store));
    EXPECT_EQ(window.ran, std::vector<std::string>{"FTM 200"});
    EXPECT_EQ(store.calls, (std::vector<std::string>{"BeginRead", "Read Model"}));
  }
  {
    MemoryStore store;
    store.values = both;
    // With BeginRead returning false, nothing is read and nothing runs.
    store.readable = false;
    Window window;
    ReadSettings(window.Commands(), store);
    EXPECT_EQ(store.calls, std::vector<std::string>{"BeginRead"});
    EXPECT_TRUE(window.ran.empty());
  }
  {
    MemoryStore store;
    store.values = both;
    Window window;
    TSettingsCommands unwired = window.Commands();
    // A null Select for the stored model stops the reading quietly, so the stored language is not
    // applied either.
    unwired.Models[0].Select = nullptr;
    EXPECT_NO_THROW(ReadSettings(unwired, store));
    EXPECT_TRUE(window.ran.empty());
  }
}

TEST(SettingsRules, AWriteStoresTheCheckedTokensAndARefusalRaises) {
  Window window;
  window.model = Ftm200Token;
  window.language = PolishToken;
  MemoryStore store;
  WriteSettings(window.Commands(), store);
  // The tokens of the checked items are stored, not the names shown in the menus.
  EXPECT_EQ(store.written, (std::map<std::string, std::string>{{"Model", "menuitem13"}, {"Lang", "PL"}}));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"BeginWrite", "Write Model", "Write Lang", "EndWrite"}));

  MemoryStore closed;
  // When BeginWrite returns false, the write stops at once without EndWrite and without throwing.
  closed.writable = false;
  WriteSettings(window.Commands(), closed);
  EXPECT_EQ(closed.calls, std::vector<std::string>{"BeginWrite"});

  for (const bool atEnd : {false, true}) {
    MemoryStore refusing;
    (atEnd ? refusing.refuseEnd : refusing.refuseWrite) = true;
    EXPECT_THROW(WriteSettings(window.Commands(), refusing), std::runtime_error);
  }
}

}  // namespace
}  // namespace palvero
