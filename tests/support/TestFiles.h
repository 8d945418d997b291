#pragma once
// Real files in a fresh folder under the Wine user's temp directory, removed
// with the folder when the test ends.
#include <cstdint>
#include <string>
#include <vector>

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

// The key codes of a radio as it comes: P1 GM, the other three BUTTON OFF.
inline const std::vector<std::uint8_t> kFactoryKeys{0xDC, 0x17, 0xDC, 0xDC};

// n bytes of a pattern that differs from byte to byte, with the given key codes at 607..610.
std::vector<std::uint8_t> SetupImage(std::size_t size, std::vector<std::uint8_t> keys = kFactoryKeys);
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
