#pragma once
// Real files in a fresh folder under the Wine user's temp directory, removed
// with the folder when the test ends.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SetupImage.h"

namespace palvero::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// A setup file of SetupImage(size, keys) named name in dir; its path.
std::string MakeSetupFile(const TempDir& dir, const std::string& name, std::size_t size,
                          std::vector<std::uint8_t> keys = kFactoryKeys);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
void SetReadOnly(const std::string& path, bool readOnly);

// Runs the open probe on path in another process; its Win32 error code.
unsigned long OpenFromOtherProcess(const std::string& path);

}  // namespace palvero::test
