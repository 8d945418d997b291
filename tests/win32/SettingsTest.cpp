/*
 * Checks ReadSettings and WriteSettings against the settings key through test::PutValue and
 * test::GetValue. A FakeWindow hands both a TSettingsCommands: one select command per model and
 * language token, each logging its label into ran, plus getters for the window's current model and
 * language text. ReadSettings must run the command for an exactly matching stored Model, then the
 * one for Lang; WriteSettings stores the getters' text as REG_SZ without a terminator. Registry
 * refusals are injected through TRegistry::SetApi, and seeded random data is checked against the
 * ReadsAs and EndsReading rules.
 */
#include "preferences/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "preferences/Registry.h"
#include "support/SettingsKey.h"
#include "base/Exceptions.h"


namespace palvero {
namespace {

using test::Utf16Bytes;

// Appends b to a copy of a, so Utf16Bytes(L"PL") + Nul is PL's four bytes followed by one UTF-16
// NUL.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<BYTE> Nul = {0, 0};

// A value as the test stores it before a pass, or no value at all.
struct Stored {
  // False means Put writes nothing, leaving the value absent from the key.
  bool present = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
Stored Missing() { return {}; }
Stored Value(DWORD type, std::vector<BYTE> data) { return {true, type, std::move(data)}; }
Stored Sz(std::wstring_view text) { return Value(REG_SZ, Utf16Bytes(text)); }

// Put never deletes a value, so a test that reuses the key calls test::DeleteSettingsKey first.
void Put(const wchar_t* name, const Stored& value) {
  if (value.present) test::PutValue(name, value.type, value.data);
}

// The value's REG_SZ data is exactly the text, with no terminator.
void ExpectStoredText(const wchar_t* name, std::wstring_view text) {
  DWORD type = 0;
  std::vector<BYTE> data;
  // ASSERT returns from this helper only; the calling test carries on with the failure recorded.
  ASSERT_TRUE(test::GetValue(name, type, data)) << "no value";
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, Utf16Bytes(text));
}

void ExpectStored(const wchar_t* name, const Stored& value) {
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(test::GetValue(name, type, data)) << "no value";
  EXPECT_EQ(type, value.type);
  EXPECT_EQ(data, value.data);
}

// The main window as the stored preferences see it: the commands that ran,
// in order, and the entries it has checked.
struct FakeWindow {
  std::vector<std::string> ran;
  // The texts WriteSettings stores unless a test changes them, read through the getters in
  // Commands.
  std::string model = "menuitem16";
  std::string language = "EN";
  std::function<void(const std::string&)> whenRun;  // may raise, after the command is noted

  // Every lambda captures this, so the window must outlive the returned commands; each command
  // logs its label before calling whenRun, so a raising command still shows in ran.
  TSettingsCommands Commands() {
    auto command = [this](std::string what) {
      return [this, what] {
        ran.push_back(what);
        if (whenRun) whenRun(what);
      };
    };
    // Ftm200Token's entry is first in Models, which the unwired-command test relies on when it
    // clears Models[0].
    return {{{Ftm200Token, command("FTM-200")}, {Ftm300Token, command("FTM-300")}},
            {{EnglishToken, command("English")}, {PolishToken, command("Polish")}},
            [this] { return model; },
            [this] { return language; }};
  }
};

// Returns the message of a palvero Exception, or "(nothing raised)"; an exception of any other
// type leaves this function.
template <typename Work>
std::string RaisedText(Work&& work) {
  try {
    work();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

class SettingsTest : public test::SettingsKeyTest {
 protected:
  FakeWindow window;
};

TEST_F(SettingsTest, FirstRunCreatesAnEmptyKeyAndClosingStoresTheTokens) {
  // With no key yet nothing runs, and afterwards the key exists with zero entries.
  ReadSettings(window.Commands());
  EXPECT_TRUE(window.ran.empty());
  EXPECT_EQ(test::SettingsKeyEntries(), 0);

  WriteSettings(window.Commands());
  ExpectStoredText(L"Model", L"menuitem16");
  ExpectStoredText(L"Lang", L"EN");
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(test::GetValue(L"Model", type, data));
  // menuitem16 is 10 UTF-16 units, so 20 bytes with no terminator; EN gives 4.
  EXPECT_EQ(data.size(), 20u);
  ASSERT_TRUE(test::GetValue(L"Lang", type, data));
  EXPECT_EQ(data.size(), 4u);

  FakeWindow next;
  ReadSettings(next.Commands());
  EXPECT_EQ(next.ran, (std::vector<std::string>{"FTM-300", "English"}));
}

// What is stored, and the commands ReadSettings runs for it, in order.
struct StoredCase {
  const char* name;
  Stored model;
  Stored language;
  std::vector<std::string> applied;
};

class SettingsStored : public SettingsTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(SettingsStored, AppliesOnlyExactTokensThenWritesPlainOnes) {
  const StoredCase& c = GetParam();
  Put(L"Model", c.model);
  Put(L"Lang", c.language);
  EXPECT_NO_THROW(ReadSettings(window.Commands()));
  EXPECT_EQ(window.ran, c.applied);

  // Whatever was read, closing writes the window's current text as plain REG_SZ over the stored
  // data.
  window.model = "menuitem13";
  window.language = "PL";
  WriteSettings(window.Commands());
  ExpectStoredText(L"Model", L"menuitem13");
  ExpectStoredText(L"Lang", L"PL");
}

using Applied = std::vector<std::string>;
const std::vector<BYTE> OddByte = {'x'};

// The cases spell out the matching rule: exact text with at most one NUL and at most one extra
// trailing byte matches (OddByteCount gives FTM-200 and English), a second NUL does not (TwoNuls),
// case and blanks matter, REG_EXPAND_SZ counts as text, and a model of another type with data
// stops the reading, so DwordModel applies nothing while DwordModelWithoutData still applies
// Polish.
INSTANTIATE_TEST_SUITE_P(
    Data, SettingsStored,
    testing::Values(
        StoredCase{"Ftm200Polish", Sz(L"menuitem13"), Sz(L"PL"), Applied{"FTM-200", "Polish"}},
        StoredCase{"Ftm300English", Sz(L"menuitem16"), Sz(L"EN"), Applied{"FTM-300", "English"}},
        StoredCase{"Capitals", Sz(L"MenuItem16"), Sz(L"En"), Applied{}},
        StoredCase{"CapitalLanguage", Sz(L"menuitem16"), Sz(L"pl"), Applied{"FTM-300"}},
        StoredCase{"Spaces", Sz(L" menuitem13"), Sz(L"PL "), Applied{}},
        StoredCase{"Swapped", Sz(L"EN"), Sz(L"menuitem13"), Applied{}},
        StoredCase{"Terminated", Value(REG_SZ, Utf16Bytes(L"menuitem13") + Nul),
                   Value(REG_SZ, Utf16Bytes(L"PL") + Nul), Applied{"FTM-200", "Polish"}},
        StoredCase{"ExpandSz", Value(REG_EXPAND_SZ, Utf16Bytes(L"menuitem16") + Nul),
                   Value(REG_EXPAND_SZ, Utf16Bytes(L"EN")), Applied{"FTM-300", "English"}},
        StoredCase{"OddByteCount", Value(REG_SZ, Utf16Bytes(L"menuitem13") + OddByte),
                   Value(REG_SZ, Utf16Bytes(L"EN") + Nul + OddByte), Applied{"FTM-200", "English"}},
        StoredCase{"TwoNuls", Value(REG_SZ, Utf16Bytes(L"menuitem13") + Nul + Nul), Sz(L"PL"),
                   Applied{"Polish"}},
        StoredCase{"EmptyModel", Sz(L""), Sz(L"EN"), Applied{"English"}},
        StoredCase{"NulOnlyLanguage", Sz(L"menuitem16"), Value(REG_SZ, Nul), Applied{"FTM-300"}},
        StoredCase{"MissingModel", Missing(), Sz(L"PL"), Applied{"Polish"}},
        StoredCase{"MissingLanguage", Sz(L"menuitem16"), Missing(), Applied{"FTM-300"}},
        StoredCase{"BothMissing", Missing(), Missing(), Applied{}},
        StoredCase{"DwordModel", Value(REG_DWORD, {13, 0, 0, 0}), Sz(L"EN"), Applied{}},
        StoredCase{"DwordModelWithoutData", Value(REG_DWORD, {}), Sz(L"PL"), Applied{"Polish"}},
        StoredCase{"DwordLanguage", Sz(L"menuitem13"), Value(REG_DWORD, {1, 0, 0, 0}),
                   Applied{"FTM-200"}},
        StoredCase{"BinaryModel", Value(REG_BINARY, Utf16Bytes(L"menuitem13")), Sz(L"PL"),
                   Applied{}},
        StoredCase{"MultiSzLanguage", Sz(L"menuitem13"),
                   Value(REG_MULTI_SZ, Utf16Bytes(L"PL") + Nul + Nul), Applied{"FTM-200"}}),
    [](const testing::TestParamInfo<StoredCase>& p) { return std::string(p.param.name); });

// Each raised kind, a palvero Exception, an int and a std::runtime_error, must be swallowed by
// ReadSettings and stop later commands; the raising command still appears in ran because it is
// logged first.
TEST_F(SettingsTest, RaisingCommandQuietlyEndsTheReading) {
  struct {
    const char* raisingCommand;
    std::function<void()> raise;
    Applied applied;
  } cases[] = {
      {"FTM-200", [] { throw Exception("model refused"); }, {"FTM-200"}},
      {"FTM-200", [] { throw 13; }, {"FTM-200"}},
      {"Polish", [] { throw std::runtime_error("language refused"); }, {"FTM-200", "Polish"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raisingCommand);
    test::DeleteSettingsKey();
    Put(L"Model", Sz(L"menuitem13"));
    Put(L"Lang", Sz(L"PL"));
    FakeWindow raising;
    // c is captured by reference; it lives until ReadSettings returns within the same round.
    raising.whenRun = [&c](const std::string& what) {
      if (what == c.raisingCommand) c.raise();
    };
    EXPECT_NO_THROW(ReadSettings(raising.Commands()));
    EXPECT_EQ(raising.ran, c.applied);
  }

  // A window that has not wired a command yet fails the same way.
  TSettingsCommands unwired = window.Commands();
  // The key still holds menuitem13 and PL from the last round, so ReadSettings reaches this null
  // command; ran staying empty shows the reading ended there, before the language, just as a raise
  // would end it.
  unwired.Models[0].Select = nullptr;  // FTM 200's
  EXPECT_NO_THROW(ReadSettings(unwired));
  EXPECT_TRUE(window.ran.empty());
}

TEST_F(SettingsTest, KeyDeletedWhileRunningIsNotRecreatedOnClose) {
  ReadSettings(window.Commands());
  // ReadSettings must have created the key, or the deletion below would test nothing.
  ASSERT_TRUE(test::SettingsKeyPresent());
  test::DeleteSettingsKey();
  EXPECT_NO_THROW(WriteSettings(window.Commands()));
  EXPECT_FALSE(test::SettingsKeyPresent());
}

// More refusals Wine never makes (RefuseCreate is the support's).
LSTATUS WINAPI RefuseFullAccessOpen(HKEY root, LPCWSTR name, DWORD options, REGSAM access,
                                    PHKEY result) {
  // Only opens asking for KEY_ALL_ACCESS are refused; any narrower access goes through to the real
  // call.
  if (access == KEY_ALL_ACCESS) return ERROR_ACCESS_DENIED;
  return RegOpenKeyExW(root, name, options, access, result);
}

LSTATUS WINAPI RefuseLangWrite(HKEY key, LPCWSTR name, DWORD reserved, DWORD type,
                               const BYTE* data, DWORD size) {
  // A null name, the key's default value, passes through; only Lang is refused.
  if (name && std::wstring_view(name) == L"Lang") return ERROR_ACCESS_DENIED;
  return RegSetValueExW(key, name, reserved, type, data, size);
}

class SettingsRefused : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // After a skip in the base SetUp the key is not seeded.
    if (IsSkipped()) return;
    Put(L"Model", model);
    Put(L"Lang", language);
  }
  // Starts from a default TRegistryApi, lets change replace one call, and installs the result with
  // TRegistry::SetApi.
  void Refuse(void (*change)(TRegistryApi&)) {
    TRegistryApi api;
    change(api);
    TRegistry::SetApi(api);
  }
  const Stored model = Sz(L"menuitem13");
  const Stored language = Sz(L"PL");
};

TEST_F(SettingsRefused, CreateRefusedRaisesAndReadsNothing) {
  Refuse([](TRegistryApi& api) { api.CreateKeyEx = test::RefuseCreate; });
  EXPECT_EQ(RaisedText([&] { ReadSettings(window.Commands()); }),
            "Failed to create key: \"PALVERO\"");
  EXPECT_TRUE(window.ran.empty());
}

TEST_F(SettingsRefused, OpenRefusedAtStartAppliesNothing) {
  Refuse([](TRegistryApi& api) { api.OpenKeyEx = RefuseFullAccessOpen; });
  EXPECT_NO_THROW(ReadSettings(window.Commands()));
  EXPECT_TRUE(window.ran.empty());
}

TEST_F(SettingsRefused, OpenRefusedOnCloseRaisesAndWritesNothing) {
  Refuse([](TRegistryApi& api) { api.OpenKeyEx = RefuseFullAccessOpen; });
  // The open on close is refused, so the failure is reported for Model, the first value written,
  // and neither value changes.
  EXPECT_EQ(RaisedText([&] { WriteSettings(window.Commands()); }),
            "Failed to set data for value \"Model\"");
  ExpectStored(L"Model", model);
  ExpectStored(L"Lang", language);
}

TEST_F(SettingsRefused, LanguageRefusedKeepsTheModelWritten) {
  Refuse([](TRegistryApi& api) { api.SetValueEx = RefuseLangWrite; });
  EXPECT_EQ(RaisedText([&] { WriteSettings(window.Commands()); }),
            "Failed to set data for value \"Lang\"");
  // Model is written before Lang and is not rolled back when Lang fails.
  ExpectStoredText(L"Model", L"menuitem16");
  ExpectStored(L"Lang", language);
}

// Seeded random data of every kind in both values. A command runs only for
// data that reads as its exact token: a string type holding the token's
// UTF-16, maybe one NUL after it, maybe one odd byte at the end. A model of
// another type with data ends the reading before the language.
bool ReadsAs(const Stored& value, std::wstring_view token) {
  // Only REG_SZ and REG_EXPAND_SZ can match. For PL the exact data is 4 bytes, so the accepted
  // sizes are 4, 6 with a NUL, and 5 or 7 with any extra byte after either.
  if (!value.present || (value.type != REG_SZ && value.type != REG_EXPAND_SZ)) return false;
  const std::vector<BYTE> exact = Utf16Bytes(token);
  const std::vector<BYTE> terminated = exact + Nul;
  auto withOddByte = [&](const std::vector<BYTE>& bytes) {
    return value.data.size() == bytes.size() + 1 &&
           std::equal(bytes.begin(), bytes.end(), value.data.begin());
  };
  return value.data == exact || value.data == terminated || withOddByte(exact) ||
         withOddByte(terminated);
}

bool EndsReading(const Stored& value) {
  // A non-string type with no data does not stop the reading, as the DwordModelWithoutData case
  // shows.
  return value.present && !value.data.empty() && value.type != REG_SZ &&
         value.type != REG_EXPAND_SZ;
}

// Deterministic for a given seed, so a failing case can be rebuilt from the seed and case number
// in the trace.
class BadData {
 public:
  explicit BadData(std::uint32_t seed) : rng_(seed) {}

  Stored Next(const std::vector<std::wstring>& tokens) {
    if (Pick(10) == 0) return Missing();
    // Mostly string types; otherwise any other type, 0xFFFF standing for one no one defined.
    static const DWORD others[] = {
        REG_NONE, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN, REG_LINK, REG_MULTI_SZ,
        REG_RESOURCE_LIST, REG_FULL_RESOURCE_DESCRIPTOR, REG_RESOURCE_REQUIREMENTS_LIST,
        REG_QWORD, 0xFFFF};
    // REG_SZ three times in four, otherwise REG_EXPAND_SZ; then, one time in three, replaced by
    // another type.
    DWORD type = Pick(4) ? REG_SZ : REG_EXPAND_SZ;
    if (Pick(3) == 0) type = others[Pick(std::size(others))];
    // Becomes a type from 12 to 0xFFFB, above REG_QWORD's 11.
    if (type == 0xFFFF) type = static_cast<DWORD>(12 + Pick(0xFFF0));
    return Value(type, Data(tokens[Pick(tokens.size())]));
  }

 private:
  // Uniform in 0..n-1; every call here passes an n of at least 1.
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  BYTE Byte() { return static_cast<BYTE>(Pick(256)); }
  std::vector<BYTE> Nuls(std::size_t n) { return std::vector<BYTE>(2 * n, 0); }

  std::vector<BYTE> Data(std::wstring token) {
    // Cases 1, 14, 15 and 16 share one outcome, so the token with at most one NUL comes up often
    // enough for every outcome to reach the final count of 10.
    switch (Pick(17)) {
      case 0: return Utf16Bytes(token);
      case 1: case 14: case 15: case 16: return Utf16Bytes(token) + (Pick(2) ? Nul : Nuls(0));
      case 2: return Utf16Bytes(token) + Nuls(2 + Pick(4));
      case 3: return Utf16Bytes(token) + std::vector<BYTE>{Byte()};
      case 4: return Utf16Bytes(token) + Nul + std::vector<BYTE>{Byte()};
      case 5:  // one bit of one unit flipped
        token[Pick(token.size())] ^= static_cast<wchar_t>(1 << Pick(16));
        return Utf16Bytes(token);
      case 6:  // cut short
        // A length from 0 to one less than the token's, so the result is always shorter.
        token.resize(Pick(token.size()));
        return Utf16Bytes(token) + (Pick(2) ? Nul : Nuls(0));
      case 7:  // letters in the other case
        // Each letter flips with a chance of one half, so the token may come out unchanged; the
        // expected list comes from ReadsAs, not from the case chosen.
        for (wchar_t& ch : token)
          if (Pick(2))
            ch = static_cast<wchar_t>(std::iswlower(ch) ? std::towupper(ch) : std::towlower(ch));
        return Utf16Bytes(token);
      case 8: {  // random bytes, any count
        std::vector<BYTE> bytes(Pick(65));
        for (BYTE& b : bytes) b = Byte();
        return bytes;
      }
      case 9:  // several NULs, before the token or alone
        return Nuls(1 + Pick(4)) + (Pick(2) ? Utf16Bytes(token) + Nul : Nuls(0));
      case 10: {  // very long, maybe starting with the token
        std::wstring text = Pick(2) ? token : L"";
        const std::size_t kept = text.size();
        text.resize(kept + 1000 + Pick(60000));
        for (std::size_t i = kept; i < text.size(); ++i)
          text[i] = static_cast<wchar_t>(L' ' + Pick(95));
        return Utf16Bytes(text) + (Pick(2) ? Nul : Nuls(0));
      }
      case 11: return {};
      case 12: return Utf16Bytes(Pick(2) ? L" " + token : token + L" ");
      case 13: {  // random bytes written over the token
        std::vector<BYTE> bytes = Utf16Bytes(token) + Nul;
        for (std::size_t n = Pick(6); n > 0; --n) bytes[Pick(bytes.size())] = Byte();
        return bytes;
      }
    }
    // Not reached, since Pick(17) gives 0 to 16; it keeps every path returning.
    return {};
  }

  std::mt19937 rng_;
};

std::string Describe(const Stored& value) {
  if (!value.present) return "missing";
  // For the trace: a REG_SZ menuitem16 with one NUL reads "type 1, 22 bytes".
  return "type " + std::to_string(value.type) + ", " + std::to_string(value.data.size()) + " bytes";
}

TEST_F(SettingsTest, RandomBadDataAppliesOnlyExactTokens) {
  constexpr std::uint32_t seed = 20261216;
  BadData bad(seed);
  // A separate engine for the closing text, so those picks do not shift BadData's sequence.
  std::mt19937 pick(seed + 1);
  // Each list also holds the other value's token, so swapped data must not apply.
  const std::vector<std::wstring> modelTokens = {L"menuitem13", L"menuitem16", L"EN"};
  const std::vector<std::wstring> languageTokens = {L"EN", L"PL", L"menuitem16"};
  std::map<std::string, int> seen;
  for (int i = 0; i < 400; ++i) {
    const Stored model = bad.Next(modelTokens);
    const Stored language = bad.Next(languageTokens);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(i) + ": Model " +
                 Describe(model) + "; Lang " + Describe(language));
    test::DeleteSettingsKey();
    Put(L"Model", model);
    Put(L"Lang", language);

    // Mirrors the reading rule: the model command if the model reads as a model token, then the
    // language command unless the model ended the reading.
    Applied expected;
    if (ReadsAs(model, L"menuitem13"))
      expected.push_back("FTM-200");
    else if (ReadsAs(model, L"menuitem16"))
      expected.push_back("FTM-300");
    if (EndsReading(model))
      ++seen["ended"];
    else if (ReadsAs(language, L"EN"))
      expected.push_back("English");
    else if (ReadsAs(language, L"PL"))
      expected.push_back("Polish");
    for (const std::string& command : expected) ++seen[command];

    FakeWindow closing;
    // A fresh window each round; ASSERT stops at the first mismatch, so its trace names the case.
    ASSERT_NO_THROW(ReadSettings(closing.Commands()));
    ASSERT_EQ(closing.ran, expected);

    // Closing with random tokens shows that writing replaces any bad data with plain text.
    closing.model = pick() % 2 ? "menuitem13" : "menuitem16";
    closing.language = pick() % 2 ? "EN" : "PL";
    ASSERT_NO_THROW(WriteSettings(closing.Commands()));
    // The tokens are ASCII, so widening each char gives the stored text.
    ExpectStoredText(L"Model", std::wstring(closing.model.begin(), closing.model.end()));
    ExpectStoredText(L"Lang", std::wstring(closing.language.begin(), closing.language.end()));
    // Stops at the first failing round instead of repeating failures for the rest.
    if (HasFailure()) break;
  }
  // The data reached every outcome, so the checks above had something to catch.
  for (const char* outcome : {"FTM-200", "FTM-300", "English", "Polish", "ended"})
    EXPECT_GE(seen[outcome], 10) << outcome;
}

}  // namespace
}  // namespace palvero
