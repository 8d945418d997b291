// The model and language the window reads from HKCU\PALVERO when it opens and
// stores when it closes, also when the registry refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "preferences/Registry.h"

namespace palvero::test {
namespace {

std::wstring Stored(const wchar_t* name) { return GetText(name).value_or(L"<none>"); }

class StoredPreferences : public WindowTest {};

TEST_F(StoredPreferences, FirstRunStartsAsFtm300InEnglishAndStoresAtClose) {
  EXPECT_TRUE(Form().MenuItem16.Checked());
  EXPECT_FALSE(Form().MenuItem13.Checked());
  EXPECT_EQ(Form().Label4.Text(), "FTM 300");
  for (TComboBox* c : Form().Selectors(TRadioModel::FTM300)) EXPECT_TRUE(c->Visible()) << c->Name();
  for (TComboBox* c : Form().Selectors(TRadioModel::FTM200)) EXPECT_FALSE(c->Visible()) << c->Name();
  EXPECT_EQ(Form().MenuItem3.Caption(), "Language");  // no language applied yet
  EXPECT_EQ(Stored(L"Model"), L"<none>");  // the key exists, empty
  EXPECT_TRUE(SettingsKeyPresent());
  Form().Close();
  // Text of exactly its characters, no terminator.
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(GetValue(L"Model", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, Utf16Bytes(L"menuitem16"));  // 20 bytes
  ASSERT_TRUE(GetValue(L"Lang", type, data));
  EXPECT_EQ(data, Utf16Bytes(L"EN"));  // 4 bytes
}

TEST_F(StoredPreferences, AStoredFtm200InPolishComesBack) {
  PutText(L"Model", L"menuitem13");
  PutText(L"Lang", L"PL");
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
  DeleteSettingsKey();
  Form().MenuItem13.Click();
  Form().Close();
  EXPECT_TRUE(Form().Closed());
  EXPECT_FALSE(SettingsKeyPresent());
}

TEST_F(StoredPreferences, EndingWithoutCloseKeepsTheStoredValues) {
  PutText(L"Model", L"menuitem16");
  PutText(L"Lang", L"EN");
  Restart();
  Form().MenuItem13.Click();
  Form().MenuItem9.Click();
  Restart();  // the first window went without its close
  EXPECT_TRUE(Form().MenuItem16.Checked());
  EXPECT_TRUE(Form().MenuItem7.Checked());
}

class RefusedRegistry : public WindowTest {
 protected:
  void TearDown() override {
    TRegistry::SetApi({});
    WindowTest::TearDown();
  }
};

TEST_F(RefusedRegistry, ARefusedKeyAtStartShowsTheErrorAndTheWindowInItsStartState) {
  PutText(L"Model", L"menuitem13");
  TRegistryApi api;
  api.CreateKeyEx = RefuseCreate;
  TRegistry::SetApi(api);
  Restart();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to create key: \"PALVERO\""});
  EXPECT_TRUE(IsWindowVisible(Form().Handle()));
  EXPECT_TRUE(Form().MenuItem16.Checked());  // nothing was read
  EXPECT_TRUE(Form().MenuItem7.Checked());
}

TEST_F(RefusedRegistry, ARefusedWriteAtCloseKeepsTheWindowOpenUntilAWriteWorks) {
  TRegistryApi api;
  api.SetValueEx = RefuseSetValue;
  TRegistry::SetApi(api);
  Form().MenuItem13.Click();
  Form().Close();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to set data for value \"Model\""});
  EXPECT_FALSE(Form().Closed());
  Form().Close();  // every close tries again
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_FALSE(Form().Closed());
  TRegistry::SetApi({});
  Form().Close();
  EXPECT_TRUE(Form().Closed());
  EXPECT_EQ(Stored(L"Model"), L"menuitem13");
}

}  // namespace
}  // namespace palvero::test
