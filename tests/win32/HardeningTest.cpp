// The window under faults, bad files and long use: nothing is lost, nothing
// leaks, and every failure leaves a state the user can go on from.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/FaultyStream.h"
#include "support/WindowFixture.h"
#include "base/FileStream.h"
#include "base/Utf.h"

#include <cstdio>
#include <functional>

namespace palvero::test {
namespace {

using Hardening = WindowTest;

// A fault at each block edge and around the key area, for reads and writes.
TEST_F(Hardening, FaultSweepNeverChangesAByteOutsideTheKeyArea) {
  TForm1& f = Form();
  const std::size_t size = 5000;
  const std::string path = dir_.File("SYSFTM300D.dat");
  const auto original = SetupImage(size);
  const std::int64_t points[] = {0, 1, 606, 607, 608, 609, 610, 611, 4096, 4999};
  for (std::int64_t at : points) {
    SCOPED_TRACE("read fault at " + std::to_string(at));
    WriteFileBytes(path, original);
    InjectFaults(Faults::ReadAt(at));
    OpenThroughButton(path);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Stream read error"});
    EXPECT_FALSE(f.SaveEnabled());
    EXPECT_TRUE(f.SetupFile.IsOpen());
    EXPECT_EQ(f.Label5.Text(), "File size: 5000 bytes");
    Choose(f.MenuItem16);
    EXPECT_EQ(ReadFileBytes(path), original);
  }
  const std::uint8_t chosen[] = {0xDE, 0xDF, 0xE0, 0xE1};  // SCAN, HOME, RPT SHIFT, REVERSE
  for (std::int64_t at : points) {
    SCOPED_TRACE("write fault at " + std::to_string(at));
    WriteFileBytes(path, original);
    InjectFaults(Faults::WriteAt(at));
    OpenThroughButton(path);
    for (int k = 0; k < 4; ++k) f.Selectors(TRadioModel::FTM300)[k]->SetItemIndex(23 + k);
    Click(f.Button4);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Stream write error"});
    EXPECT_TRUE(f.SaveEnabled());
    EXPECT_EQ(f.Label6.Text(), "Reloading...");
    Choose(f.MenuItem16);
    auto expected = original;
    for (int k = 0; k < 4; ++k)
      if (607 + k < at) expected[607 + k] = chosen[k];
    const auto after = ReadFileBytes(path);
    EXPECT_EQ(after.size(), size);
    EXPECT_EQ(after, expected);
  }
}

struct BadFile {
  const char* name;
  std::function<std::string(TempDir&)> make;  // returns the path the user chooses
  bool opens;
  const char* errorStart;  // what the error box begins with, when it does not open
};

class BadSetupFiles : public Hardening, public testing::WithParamInterface<BadFile> {};

TEST_P(BadSetupFiles, GetAClearErrorOrWork) {
  const BadFile& c = GetParam();
  const std::string path = c.make(dir_);
  const bool existed = FileExists(path);
  const auto before = existed && !(GetFileAttributesW(Widen(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY)
                          ? ReadFileBytes(path)
                          : std::vector<std::uint8_t>{};
  OpenThroughButton(path);
  const auto errors = TakeErrors();
  if (c.opens) {
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Form().SaveEnabled());
    EXPECT_EQ(Form().Label3.Text(), path);
    Click(Form().Button4);
  } else {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(c.errorStart, 0), 0u) << errors[0];
    EXPECT_FALSE(Form().SetupFile.IsOpen());
    EXPECT_FALSE(Form().SaveEnabled());
    EXPECT_EQ(Form().Label3.Text(), "File");
  }
  EXPECT_EQ(FileExists(path), existed) << "a file was created";
  if (!before.empty()) {
    SetReadOnly(path, false);
    EXPECT_EQ(ReadFileBytes(path), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadSetupFiles,
    testing::Values(
        BadFile{"Empty", [](TempDir& d) { return MakeSetupFile(d, "a.dat", 0); }, false, "The file \""},
        BadFile{"OneByte", [](TempDir& d) { return MakeSetupFile(d, "a.dat", 1); }, false, "The file \""},
        BadFile{"Bytes610", [](TempDir& d) { return MakeSetupFile(d, "a.dat", 610); }, false, "The file \""},
        BadFile{"Bytes611", [](TempDir& d) { return MakeSetupFile(d, "a.dat", 611); }, true, ""},
        BadFile{"Bytes612", [](TempDir& d) { return MakeSetupFile(d, "a.dat", 612); }, true, ""},
        BadFile{"PolishLettersAndSpaces",
                [](TempDir& d) { return MakeSetupFile(d, "Zażółć gęślą jaźń SYSFTM300D.dat", 2048); }, true, ""},
        BadFile{"Directory",
                [](TempDir& d) {
                  CreateDirectoryW(Widen(d.File("folder")).c_str(), nullptr);
                  return d.File("folder");
                },
                false, "Unable to open file \""},
        BadFile{"Device", [](TempDir&) { return std::string("\\\\.\\NUL"); }, false, "The file \""},
        BadFile{"ReadOnly",
                [](TempDir& d) {
                  const std::string p = MakeSetupFile(d, "ro.dat", 2048);
                  SetReadOnly(p, true);
                  return p;
                },
                false, "Unable to open file \""},
        BadFile{"DeletedAfterChoosing",
                [](TempDir& d) {
                  const std::string p = MakeSetupFile(d, "gone.dat", 2048);
                  DeleteFileW(Widen(p).c_str());
                  return p;
                },
                false, "Unable to open file \""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Hardening, AFileHeldByAnotherProgram) {
  const std::string path = MakeSetupFile(dir_, "held.dat", 2048);
  TFileStream other(path);
  OpenThroughButton(path);
  const auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Unable to open file \"" + path + "\": ", 0), 0u);
  EXPECT_FALSE(Form().SetupFile.IsOpen());
}

// Where the system cannot count handles (Wine answers 0), the value of a new
// handle stands in: the system hands out the lowest free slot, so leaked
// handles push it up.
DWORD NextHandleSlot() {
  HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const auto slot = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(probe));
  CloseHandle(probe);
  return slot;
}

struct Resources {
  DWORD handles = 0, gdi = 0, user = 0;
  static Resources Now() {
    Resources r;
    if (!GetProcessHandleCount(GetCurrentProcess(), &r.handles) || r.handles == 0) r.handles = NextHandleSlot();
    r.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    r.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return r;
  }
};

// A window with fonts and controls always holds GDI and USER objects: a
// count of 0 means the system does not count them (Wine).
bool GuiObjectsCounted() {
  return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) != 0 ||
         GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS) != 0;
}

class LongUse : public Hardening {
 protected:
  // A thousand rounds of the two models and languages: open, pick four
  // functions, save. The file ends as the last round saved it. What the
  // process holds is taken after the first round and at the end.
  void ThousandRounds(Resources& afterFirst, Resources& end) {
    TForm1& f = Form();
    const std::string path = MakeSetupFile(dir_, "SYSFTM300D.dat", 4096);
    auto expected = ReadFileBytes(path);
    for (int round = 0; round < 1000; ++round) {
      const bool ftm200 = round % 2 == 1;
      Choose(ftm200 ? f.MenuItem13 : f.MenuItem16);
      Choose(round % 3 == 0 ? f.MenuItem9 : f.MenuItem7);
      OpenThroughButton(path);
      ASSERT_TRUE(f.SaveEnabled()) << "round " << round;
      const TRadioModel model = ftm200 ? TRadioModel::FTM200 : TRadioModel::FTM300;
      const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
      for (int k = 0; k < 4; ++k) {
        const int row = (round * 7 + k * 5) % table.Count();
        f.Selectors(model)[k]->SetItemIndex(row);
        expected[607 + k] = table.Encode(row);
      }
      Click(f.Button4);
      ASSERT_FALSE(f.SaveEnabled()) << "round " << round;
      if (round == 0) afterFirst = Resources::Now();
    }
    end = Resources::Now();
    EXPECT_EQ(ReadFileBytes(path), expected);
    std::printf("handles %lu -> %lu, GDI objects %lu -> %lu, USER objects %lu -> %lu\n",
                afterFirst.handles, end.handles, afterFirst.gdi, end.gdi, afterFirst.user, end.user);
  }
};

TEST_F(LongUse, AThousandOpensEditsAndSavesKeepTheFileRightAndLeakNoHandles) {
  Resources afterFirst, end;
  ThousandRounds(afterFirst, end);
  EXPECT_LE(end.handles, afterFirst.handles);
}

TEST_F(LongUse, AThousandOpensEditsAndSavesLeakNoGdiOrUserObjects) {
  if (!GuiObjectsCounted())
    GTEST_SKIP() << "GDI and USER objects are not counted on this system (0): their leaks cannot be checked here";
  Resources afterFirst, end;
  ThousandRounds(afterFirst, end);
  EXPECT_LE(end.gdi, afterFirst.gdi);
  EXPECT_LE(end.user, afterFirst.user);
}

}  // namespace
}  // namespace palvero::test
