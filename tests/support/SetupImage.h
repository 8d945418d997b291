#pragma once
// The bytes of a setup file as the tests make them, on every platform.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace palvero::test {

// The key codes of a radio as it comes: P1 GM, the other three BUTTON OFF.
inline const std::vector<std::uint8_t> kFactoryKeys{0xDC, 0x17, 0xDC, 0xDC};

// n bytes of a pattern that differs from byte to byte, with the given key codes at 607..610.
std::vector<std::uint8_t> SetupImage(std::size_t size, std::vector<std::uint8_t> keys = kFactoryKeys);

}  // namespace palvero::test
