/*
 * Builds a setup file's bytes from a pattern of their offsets, then copies the key codes in from
 * byte 607, stopping at the end.
 */
#include "SetupImage.h"

namespace palvero::test {

std::vector<std::uint8_t> SetupImage(std::size_t size, std::vector<std::uint8_t> keys) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
  for (std::size_t k = 0; k < keys.size() && 607 + k < size; ++k) bytes[607 + k] = keys[k];
  return bytes;
}

}  // namespace palvero::test
