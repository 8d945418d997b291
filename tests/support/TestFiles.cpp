/*
 * Writes a setup image into the temporary folder under the given name and returns its full path.
 */
#include "TestFiles.h"

namespace palvero::test {

std::string MakeSetupFile(const TempDir& dir, const std::string& name, std::size_t size,
                          std::vector<std::uint8_t> keys) {
  const std::string path = dir.File(name);
  WriteFileBytes(path, SetupImage(size, std::move(keys)));
  return path;
}

}  // namespace palvero::test
