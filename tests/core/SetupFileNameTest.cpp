#include "keys/SetupFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace palvero {
namespace {

constexpr std::nullopt_t none = std::nullopt;

// The file's name picks the model wherever a file comes from outside the
// dialog: the command line, the desktop's "Open with".
TEST(SetupFileName, TheModelComesFromTheFilesNameInAnyCase) {
  struct Case {
    const char* path;
    std::optional<TRadioModel> model;
  };
  const Case cases[] = {
      {"SYSFTM300D.dat", TRadioModel::FTM300},
      {"SYSFTM200D.dat", TRadioModel::FTM200},
      {"sysftm200d.DAT", TRadioModel::FTM200},  // a FAT card's small letters
      {"SysFtm300d.Dat", TRadioModel::FTM300},
      {"/media/ham/CARD/SYSFTM200D.dat", TRadioModel::FTM200},
      {"./SYSFTM300D.dat", TRadioModel::FTM300},
      {"/media/SYSFTM200D.dat/other.dat", none},  // the folder's name counts for nothing
      {"/media/card/", none},
      {"", none},
      {"SYSFTM300D.dat.bak", none},
      {"copy of SYSFTM300D.dat", none},
      {"SYSFTM300D.da", none},
      {"SYSFTM100D.dat", none},
      {"SYSFTM300D.dat ", none},
#ifdef _WIN32
      {"E:\\SYSFTM200D.dat", TRadioModel::FTM200},
      {"E:SYSFTM300D.dat", TRadioModel::FTM300},
      {"\\\\server\\card\\sysftm300d.dat", TRadioModel::FTM300},
      {"E:\\SYSFTM200D.dat\\other.dat", none},
#else
      // A backslash is a letter of a Linux file name, not a folder's end.
      {"card\\SYSFTM200D.dat", none},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(ModelFromFileName(c.path), c.model) << '"' << c.path << '"';
}

}  // namespace
}  // namespace palvero
