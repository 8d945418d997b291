// The model and language the window reads from HKCU\PALVERO when it opens and
// stores when it closes, also when the registry refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "preferences/Registry.h"

namespace palvero::test {
namespace {

// Creates the key if it is missing and writes a REG_SZ value whose size counts the characters
// only, without a terminating null; the results are not checked.
void StoreString(const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                 static_cast<DWORD>(text.size() * sizeof(wchar_t)));
  RegCloseKey(key);
}

std::wstring Stored(const wchar_t* name, DWORD* type = nullptr, DWORD* size = nullptr) {
  wchar_t data[64] = {};
  // One character short of the buffer, so the final zero of data survives and the text is
  // terminated even for a value stored without a null.
  DWORD bytes = sizeof data - sizeof(wchar_t), kind = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, L"PALVERO", name, RRF_RT_ANY | RRF_NOEXPAND, &kind, data, &bytes) != ERROR_SUCCESS)
    return L"<none>";
  if (type) *type = kind;
  if (size) *size = bytes;
  return data;
}

class StoredPreferences : public WindowTest {};

TEST_F(StoredPreferences, FirstRunStartsAsFtm300InEnglishAndStoresAtClose) {
  EXPECT_TRUE(Form().MenuItem16.Checked());
  EXPECT_EQ(Form().MenuItem3.Caption(), "Language");  // no language applied yet
  // No value yet, although the key itself exists, as the next check shows.
  EXPECT_EQ(Stored(L"Model"), L"<none>");  // the key exists, empty
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  Form().Close();
  DWORD type = 0, size = 0;
  EXPECT_EQ(Stored(L"Model", &type, &size), L"menuitem16");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // "menuitem16" is 10 two-byte characters, which gives 20 bytes: the window stores no terminating
  // null either.
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(Stored(L"Lang", &type, &size), L"EN");
  // "EN" is 2 characters, which gives 4 bytes.
  EXPECT_EQ(size, 4u);
}

TEST_F(StoredPreferences, AStoredFtm200InPolishComesBack) {
  StoreString(L"Model", L"menuitem13");
  StoreString(L"Lang", L"PL");
  // The new window reads the values stored just above.
  Restart();
  TForm1& f = Form();
  EXPECT_TRUE(f.MenuItem13.Checked());
  EXPECT_TRUE(f.MenuItem9.Checked());
  EXPECT_EQ(f.Label4.Text(), "FTM 200");
  EXPECT_EQ(f.Button1.Text(), "Otwórz plik");
  EXPECT_EQ(f.MenuItem3.Caption(), "&Język");
  EXPECT_EQ(f.Label3.Text(), "Plik");
  for (TComboBox* c : f.Selectors(TRadioModel::FTM200)) EXPECT_TRUE(c->Visible());
  for (TComboBox* c : f.Selectors(TRadioModel::FTM300)) EXPECT_FALSE(c->Visible());
}

TEST_F(StoredPreferences, TheKeyDeletedWhileRunningStoresNothing) {
  // With the key gone mid-run, the close neither writes the choices nor creates the key again.
  DeleteSettingsKey();
  Form().MenuItem13.Click();
  Form().Close();
  EXPECT_TRUE(Form().Closed());
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"PALVERO", 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(StoredPreferences, EndingWithoutCloseKeepsTheStoredValues) {
  StoreString(L"Model", L"menuitem16");
  StoreString(L"Lang", L"EN");
  Restart();
  Form().MenuItem13.Click();
  Form().MenuItem9.Click();
  Restart();  // the first window went without its close
  EXPECT_TRUE(Form().MenuItem16.Checked());
  // The values stored earlier come back, not the choices clicked in the window that never closed.
  EXPECT_TRUE(Form().MenuItem7.Checked());
}

// Same signature as RegCreateKeyExW, so that TRegistryApi can hold it; every call is denied.
LSTATUS WINAPI RefuseCreate(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                            LPDWORD) {
  return ERROR_ACCESS_DENIED;
}
// Same signature as RegSetValueExW; every call is denied.
LSTATUS WINAPI RefuseSet(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) { return ERROR_ACCESS_DENIED; }

class RefusedRegistry : public WindowTest {
 protected:
  void TearDown() override {
    // An empty api sends the registry calls to the real registry again, as the final close in the
    // write test shows.
    TRegistry::SetApi({});
    WindowTest::TearDown();
  }
};

TEST_F(RefusedRegistry, ARefusedKeyAtStartShowsTheErrorAndTheWindowInItsStartState) {
  StoreString(L"Model", L"menuitem13");
  TRegistryApi api;
  api.CreateKeyEx = RefuseCreate;
  TRegistry::SetApi(api);
  Restart();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to create key: \"PALVERO\""});
  EXPECT_TRUE(IsWindowVisible(Form().Handle()));
  // The stored menuitem13 was not read, so the window shows its start state.
  EXPECT_TRUE(Form().MenuItem16.Checked());  // nothing was read
  EXPECT_TRUE(Form().MenuItem7.Checked());
}

TEST_F(RefusedRegistry, ARefusedWriteAtCloseKeepsTheWindowOpenUntilAWriteWorks) {
  TRegistryApi api;
  api.SetValueEx = RefuseSet;
  TRegistry::SetApi(api);
  Form().MenuItem13.Click();
  Form().Close();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to set data for value \"Model\""});
  EXPECT_FALSE(Form().Closed());
  Form().Close();  // every close tries again
  // Each refused close reports exactly one error.
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_FALSE(Form().Closed());
  TRegistry::SetApi({});
  Form().Close();
  EXPECT_TRUE(Form().Closed());
  EXPECT_EQ(Stored(L"Model"), L"menuitem13");
}

}  // namespace
}  // namespace palvero::test
