// Writes a setup file of the tests' own image (SetupImage) for a test that
// drives a program from outside:
//   make_setup_file PATH SIZE [P1 P2 P3 P4]     the key codes in hex (default DC 17 DC DC)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/SetupImage.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 7) {
    std::fprintf(stderr, "usage: make_setup_file PATH SIZE [P1 P2 P3 P4]\n");
    return 2;
  }
  std::vector<std::uint8_t> keys = palvero::test::kFactoryKeys;
  for (int k = 0; argc == 7 && k < 4; ++k) keys[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(std::strtoul(argv[3 + k], nullptr, 16));
  const auto bytes = palvero::test::SetupImage(std::strtoul(argv[2], nullptr, 10), keys);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
