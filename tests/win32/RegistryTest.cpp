/*
 * Tests TRegistry against the PALVERO key directly under HKEY_CURRENT_USER, which the
 * SettingsKeyTest fixture provides, and seeds and inspects raw values through PutValue and
 * GetValue. Some tests route TRegistry's create, open or value-query calls through wrappers
 * installed with TRegistry::SetApi. These wrappers forward to the real functions and then either
 * record what was asked, change the value between ReadString's size query and its data query, or
 * never let the data fit. Parameterized suites fix how each stored type and byte layout reads as
 * UTF-8 text, and how written text is stored.
 */
#include "preferences/Registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/SettingsKey.h"
#include "base/Exceptions.h"


namespace palvero {
namespace {

using test::GetValue;
using test::PutValue;
using test::Utf16Bytes;

using RegistryTest = test::SettingsKeyTest;

// Joins byte sequences so test data can be built from pieces, e.g. Utf16Bytes(L"EN") + Nul gives
// the six bytes 'E',0,'N',0,0,0.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// One UTF-16 terminator, that is two zero bytes.
const std::vector<BYTE> Nul = {0, 0};

TEST_F(RegistryTest, OnlyCreateKeyMakesTheKeyAndItKeepsWhatIsThere) {
  {
    TRegistry registry;
    // Neither KeyExists nor OpenKey creates a missing key; the SettingsKeyPresent check after this
    // block depends on it.
    EXPECT_FALSE(registry.KeyExists("PALVERO"));
    EXPECT_FALSE(registry.OpenKey("PALVERO"));
    // With no key open, reading gives an empty string rather than raising, while writing raises
    // with the value's name in the message.
    EXPECT_EQ(registry.ReadString("Model"), "");
    try {
      registry.WriteString("Model", "menuitem16");
      ADD_FAILURE() << "a write with no open key did not raise";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Failed to set data for value \"Model\"");
    }
  }
  EXPECT_FALSE(test::SettingsKeyPresent());

  // A fresh key is created empty: CreateKey adds no values of its own.
  TRegistry().CreateKey("PALVERO");
  EXPECT_EQ(test::SettingsKeyEntries(), 0);

  PutValue(L"Lang", REG_SZ, Utf16Bytes(L"PL"));
  TRegistry registry;
  // CreateKey on a key that already holds Lang leaves that value alone, so the entry count stays
  // at one.
  registry.CreateKey("PALVERO");
  EXPECT_TRUE(registry.KeyExists("PALVERO"));
  EXPECT_TRUE(registry.OpenKey("PALVERO"));
  EXPECT_EQ(registry.ReadString("Lang"), "PL");
  EXPECT_EQ(test::SettingsKeyEntries(), 1);
}

// What each call asks of the system, and that every handle it gets is closed
// when its work is done: at once, or for the open key when the object goes.
struct Recorded {
  REGSAM access = 0;
  DWORD options = 0;
  HKEY root = nullptr;
  std::wstring name;
  // The handle the call returned, or null when it failed, so HandleOpen can later tell whether
  // TRegistry closed it.
  HKEY handle = nullptr;
};
// Filled by both wrappers in call order; cleared at the start of the test that installs them.
std::vector<Recorded> calls;

LSTATUS WINAPI RecordCreate(HKEY root, LPCWSTR name, DWORD reserved, LPWSTR keyClass,
                            DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                            PHKEY result, LPDWORD disposition) {
  // Forwards to the real function so TRegistry still works, then records what was asked; the
  // handle is copied only on success, since *result need not hold one otherwise.
  const LSTATUS status = RegCreateKeyExW(root, name, reserved, keyClass, options, access,
                                         security, result, disposition);
  calls.push_back({access, options, root, name, status == ERROR_SUCCESS ? *result : nullptr});
  return status;
}

LSTATUS WINAPI RecordOpen(HKEY root, LPCWSTR name, DWORD options, REGSAM access, PHKEY result) {
  const LSTATUS status = RegOpenKeyExW(root, name, options, access, result);
  calls.push_back({access, options, root, name, status == ERROR_SUCCESS ? *result : nullptr});
  return status;
}

// A handle counts as open while a query on it still succeeds; once TRegistry has closed it,
// RegQueryInfoKeyW fails on it.
bool HandleOpen(HKEY key) {
  DWORD values = 0;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

TEST_F(RegistryTest, AsksForItsAccessAndClosesEveryHandle) {
  calls.clear();
  TRegistryApi api;
  api.CreateKeyEx = RecordCreate;
  api.OpenKeyEx = RecordOpen;
  // From here on, TRegistry's create and open calls go through the recording wrappers.
  TRegistry::SetApi(api);
  {
    TRegistry registry;
    registry.CreateKey("PALVERO");
    // CreateKey makes exactly one call, with the wide access mask checked here and a non-volatile
    // key, and closes the handle before returning.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].access, 0xF003Fu);
    EXPECT_EQ(calls[0].options, static_cast<DWORD>(REG_OPTION_NON_VOLATILE));
    EXPECT_FALSE(HandleOpen(calls[0].handle)) << "CreateKey left its key open";

    // KeyExists opens with a narrower read mask and closes the key at once.
    EXPECT_TRUE(registry.KeyExists("PALVERO"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].access, 0x20009u);
    EXPECT_FALSE(HandleOpen(calls[1].handle)) << "KeyExists left its key open";

    // OpenKey asks for the same mask as CreateKey and keeps its handle, which the write and read
    // below use.
    EXPECT_TRUE(registry.OpenKey("PALVERO"));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].access, 0xF003Fu);
    EXPECT_TRUE(HandleOpen(calls[2].handle));
    registry.WriteString("Model", "menuitem13");
    EXPECT_EQ(registry.ReadString("Model"), "menuitem13");
  }
  // Leaving the block destroys the object, which must close the handle OpenKey kept.
  EXPECT_FALSE(HandleOpen(calls[2].handle)) << "the open key outlived its object";
  // Every recorded call, create or open, targets PALVERO directly under HKEY_CURRENT_USER.
  for (const Recorded& call : calls) {
    EXPECT_EQ(call.root, HKEY_CURRENT_USER);
    EXPECT_EQ(call.name, L"PALVERO");
  }
}

// Stored data and the text ReadString makes of it; no text means it raises.
struct ReadCase {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  // Expected UTF-8 result; nullopt means ReadString must throw Exception.
  std::optional<std::string> text;
};

class RegistryRead : public RegistryTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(RegistryRead, TextOfStoredData) {
  const ReadCase& c = GetParam();
  // The case's bytes are stored raw as the Model value before the key is opened.
  PutValue(L"Model", c.type, c.data);
  TRegistry registry;
  registry.OpenKey("PALVERO");
  if (c.text) {
    EXPECT_EQ(registry.ReadString("Model"), *c.text);
  } else {
    EXPECT_THROW(registry.ReadString("Model"), Exception);
  }
}

// 100000 characters, or 200000 bytes of data, far more than a small first buffer could hold.
const std::wstring LongText(100000, L'x');

// Only one trailing terminator is dropped, so two leave "EN\0" of length 3, and embedded NULs
// stay. An odd last byte is discarded before the terminator check, so 'E',0,'N',0,0,0,'P' still
// reads "EN". One byte or no data reads empty, and REG_EXPAND_SZ comes back unexpanded. UTF-16
// becomes UTF-8, with a lone surrogate converted rather than raising. An empty REG_DWORD reads
// empty, while any non-string type with data raises.
INSTANTIATE_TEST_SUITE_P(
    Data, RegistryRead,
    testing::Values(
        ReadCase{"Terminated", REG_SZ, Utf16Bytes(L"EN") + Nul, "EN"},
        ReadCase{"Unterminated", REG_SZ, Utf16Bytes(L"EN"), "EN"},
        ReadCase{"TwoNuls", REG_SZ, Utf16Bytes(L"EN") + Nul + Nul, std::string("EN\0", 3)},
        ReadCase{"NulInside", REG_SZ, Utf16Bytes(L"E") + Nul + Utf16Bytes(L"N"),
                 std::string("E\0N", 3)},
        ReadCase{"OddByte", REG_SZ, Utf16Bytes(L"EN") + std::vector<BYTE>{'P'}, "EN"},
        ReadCase{"NulThenOddByte", REG_SZ, Utf16Bytes(L"EN") + Nul + std::vector<BYTE>{'P'}, "EN"},
        ReadCase{"OneByte", REG_SZ, {'E'}, ""},
        ReadCase{"OnlyNul", REG_SZ, Nul, ""},
        ReadCase{"NoData", REG_SZ, {}, ""},
        ReadCase{"ExpandUnexpanded", REG_EXPAND_SZ, Utf16Bytes(L"%SystemRoot%\\x") + Nul,
                 "%SystemRoot%\\x"},
        ReadCase{"NonAscii", REG_SZ, Utf16Bytes(L"Za\u017c\u00f3\u0142\u0107 \u0141\u00f3d\u017a"),
                 "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC5\x81\xC3\xB3" "d\xC5\xBA"},
        ReadCase{"SurrogatePair", REG_SZ, Utf16Bytes(L"\U0001D11E") + Nul, "\xF0\x9D\x84\x9E"},
        ReadCase{"LoneSurrogate", REG_SZ, {0x00, 0xD8}, "\xEF\xBF\xBD"},
        ReadCase{"Long", REG_SZ, Utf16Bytes(LongText), std::string(100000, 'x')},
        ReadCase{"DwordWithoutData", REG_DWORD, {}, ""},
        ReadCase{"Dword", REG_DWORD, {16, 0, 0, 0}, std::nullopt},
        ReadCase{"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, std::nullopt},
        ReadCase{"Binary", REG_BINARY, Utf16Bytes(L"EN"), std::nullopt},
        ReadCase{"MultiSz", REG_MULTI_SZ, Utf16Bytes(L"EN") + Nul + Nul, std::nullopt},
        ReadCase{"None", REG_NONE, Utf16Bytes(L"EN"), std::nullopt},
        ReadCase{"UnknownType", 0x7F, Utf16Bytes(L"EN"), std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

// An absent value reads as empty, unlike a value that is deleted mid-read.
TEST_F(RegistryTest, MissingValueReadsEmpty) {
  PutValue(L"Lang", REG_SZ, Utf16Bytes(L"EN"));
  TRegistry registry;
  registry.OpenKey("PALVERO");
  EXPECT_EQ(registry.ReadString("Model"), "");
}

// The value as another process leaves it between ReadString's two queries:
// after the size was asked for, before the data is read.
struct Change {
  const char* name;
  std::optional<DWORD> type;  // none: the value is deleted
  std::vector<BYTE> data;
  // Expected result as in ReadCase: nullopt means ReadString must throw.
  std::optional<std::string> text;
};
// Set for each test; the wrapper consumes it once, on the first query that passes a data buffer.
std::optional<Change> pendingChange;

LSTATUS WINAPI ChangingQuery(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD size) {
  // Only a query with a buffer triggers the change, so the size-only query sees the original
  // 20-byte value and the data query sees the new one. std::exchange clears the pending change, so
  // any retry queries the changed value untouched.
  if (data && pendingChange) {
    const Change change = *std::exchange(pendingChange, std::nullopt);
    if (change.type) {
      PutValue(name, *change.type, change.data);
    } else {
      RegDeleteValueW(key, name);
    }
  }
  return RegQueryValueExW(key, name, reserved, type, data, size);
}

class RegistryChangedValue : public RegistryTest, public testing::WithParamInterface<Change> {};

TEST_P(RegistryChangedValue, ReadsWhatIsThereOrRaises) {
  const Change& c = GetParam();
  PutValue(L"Model", REG_SZ, Utf16Bytes(L"menuitem16"));
  pendingChange = c;
  TRegistryApi api;
  api.QueryValueEx = ChangingQuery;
  TRegistry::SetApi(api);
  TRegistry registry;
  registry.OpenKey("PALVERO");
  if (c.text) {
    EXPECT_EQ(registry.ReadString("Model"), *c.text);
  } else {
    EXPECT_THROW(registry.ReadString("Model"), Exception);
  }
  // If the change were still pending, ReadString would never have queried with a data buffer.
  EXPECT_FALSE(pendingChange) << "the value was never read";
}

// Grown is 5000 characters plus a terminator, 10002 bytes against the 20 first reported, so
// ReadString must ask again after ERROR_MORE_DATA. Shrinking or switching to REG_EXPAND_SZ reads
// the new text; a non-string type or a deletion raises.
INSTANTIATE_TEST_SUITE_P(
    BetweenQueries, RegistryChangedValue,
    testing::Values(
        Change{"Grown", REG_SZ, Utf16Bytes(std::wstring(5000, L'g')) + Nul, std::string(5000, 'g')},
        Change{"Shrunk", REG_SZ, Utf16Bytes(L"EN"), "EN"},
        Change{"Emptied", REG_SZ, {}, ""},
        Change{"NowExpandSz", REG_EXPAND_SZ, Utf16Bytes(L"PL") + Nul, "PL"},
        Change{"NowDword", REG_DWORD, {1, 0, 0, 0}, std::nullopt},
        Change{"NowBinaryAndLonger", REG_BINARY, std::vector<BYTE>(300, 'b'), std::nullopt},
        Change{"Deleted", std::nullopt, {}, std::nullopt}),
    [](const testing::TestParamInfo<Change>& p) { return std::string(p.param.name); });

// A value that never stops growing.
LSTATUS WINAPI EverMoreData(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD size) {
  // Size-only queries get the true size. Every query with a buffer fails with ERROR_MORE_DATA and
  // reports twice the true size plus 64, which is 104 bytes for the 20-byte value here, so no
  // buffer ever fits.
  const LSTATUS status = RegQueryValueExW(key, name, reserved, type, nullptr, size);
  if (status != ERROR_SUCCESS || !data) return status;
  *size = *size * 2 + 64;
  return ERROR_MORE_DATA;
}

TEST_F(RegistryTest, ReadThatNeverFitsRaises) {
  PutValue(L"Model", REG_SZ, Utf16Bytes(L"menuitem16"));
  TRegistryApi api;
  api.QueryValueEx = EverMoreData;
  TRegistry::SetApi(api);
  TRegistry registry;
  registry.OpenKey("PALVERO");
  // ReadString must end with an exception instead of retrying without end.
  EXPECT_THROW(registry.ReadString("Model"), Exception);
}

// Text written and the REG_SZ data it must be stored as: UTF-16, no terminator.
struct WriteCase {
  const char* name;
  std::string text;
  // The expected value as UTF-16; its bytes must equal the stored data exactly, so no trailing NUL
  // is allowed.
  std::wstring stored;
};

class RegistryWrite : public RegistryTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(RegistryWrite, StoresUtf16WithoutTerminator) {
  const WriteCase& c = GetParam();
  PutValue(L"Model", REG_DWORD, {13, 0, 0, 0});  // a value of another type is replaced
  {
    TRegistry registry;
    registry.OpenKey("PALVERO");
    registry.WriteString("Model", c.text);
  }
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(GetValue(L"Model", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, Utf16Bytes(c.stored));
  TRegistry registry;
  registry.OpenKey("PALVERO");
  // Reading back through TRegistry returns the original UTF-8.
  EXPECT_EQ(registry.ReadString("Model"), c.text);
}

// Long is 70000 characters, or 140000 bytes, past what a 16-bit length could hold. The surrogate
// pair checks that a four-byte UTF-8 character becomes two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Texts, RegistryWrite,
    testing::Values(WriteCase{"Model", "menuitem16", L"menuitem16"},
                    WriteCase{"Language", "EN", L"EN"},
                    WriteCase{"Empty", "", L""},
                    WriteCase{"NonAscii", "\xC5\x81\xC3\xB3" "d\xC5\xBA", L"\u0141\u00f3d\u017a"},
                    WriteCase{"SurrogatePair", "\xF0\x9D\x84\x9E", L"\U0001D11E"},
                    WriteCase{"Long", std::string(70000, 'a'), std::wstring(70000, L'a')}),
    [](const testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace palvero
