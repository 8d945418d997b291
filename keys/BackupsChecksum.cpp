// The checksum in the kept copies' names: CRC-32 as zip and PNG compute it
// (the reflected polynomial 0xEDB88320, begun and ended with all ones). A save
// computes it over the whole image, so it must cost less than reading the
// file: a byte at a time it costs more. Where the processor multiplies
// without carries (PCLMULQDQ), the bytes are folded 64 at a time into four
// 128-bit remainders (256 at a time into sixteen, four to a register, where it
// does so in 512-bit registers: VPCLMULQDQ); elsewhere eight bytes go through
// eight tables at once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "keys/Backups.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PALVERO_CRC_FOLDING 1
#endif

namespace palvero {
namespace {

constexpr std::uint32_t kReflected = 0xEDB88320u;

// Tables()[0] is the classic table of one byte; Tables()[k] moves a byte on by
// k more bytes of zeros.
using TTables = std::array<std::array<std::uint32_t, 256>, 8>;
void FillTables(TTables& tables) {
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? kReflected ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (std::size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
}
// Made at the first checksum, in memory of its own, rather than by the
// compiler: 8 KiB that the program's file need not carry.
const TTables& Tables() {
  static const std::unique_ptr<const TTables> tables = [] {
    auto made = std::make_unique<TTables>();
    FillTables(*made);
    return made;
  }();
  return *tables;
}

std::uint32_t Word(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// crc is the running remainder (not yet inverted at the end).
std::uint32_t BySlices(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  const TTables& t = Tables();
  for (; n >= 8; p += 8, n -= 8) {
    const std::uint32_t lo = crc ^ Word(p), hi = Word(p + 4);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc;
}

#ifdef PALVERO_CRC_FOLDING

// x^e mod P, with P = 0x104C11DB7 as written (bit i the coefficient of x^i),
// then placed as a carry-less factor of the reflected bytes: bit-reversed in
// the upper half of 64 bits, so that a 64-bit part of a 128-bit block times
// it lands where a block e + 1 bits later would stand.
constexpr std::uint64_t FoldFactor(int e) {
  std::uint32_t r = 1;
  for (int i = 0; i < e; ++i) r = (r << 1) ^ ((r & 0x80000000u) ? 0x04C11DB7u : 0u);
  std::uint32_t reversed = 0;
  for (int bit = 0; bit < 32; ++bit)
    if (r & (1u << bit)) reversed |= 1u << (31 - bit);
  return static_cast<std::uint64_t>(reversed) << 32;
}

// Moving a 128-bit block on by d bits: its first 64 bits (the higher powers)
// times x^(d+64), its last 64 times x^d, both modulo P.
alignas(16) constexpr std::uint64_t kBy512[2] = {FoldFactor(512 + 64 - 1), FoldFactor(512 - 1)};
alignas(16) constexpr std::uint64_t kBy128[2] = {FoldFactor(128 + 64 - 1), FoldFactor(128 - 1)};
// The same for each of the four blocks of a 512-bit register.
alignas(64) constexpr std::uint64_t kWideBy2048[8] = {
    FoldFactor(2048 + 64 - 1), FoldFactor(2048 - 1), FoldFactor(2048 + 64 - 1), FoldFactor(2048 - 1),
    FoldFactor(2048 + 64 - 1), FoldFactor(2048 - 1), FoldFactor(2048 + 64 - 1), FoldFactor(2048 - 1)};
alignas(64) constexpr std::uint64_t kWideBy512[8] = {FoldFactor(512 + 64 - 1), FoldFactor(512 - 1),
                                                     FoldFactor(512 + 64 - 1), FoldFactor(512 - 1),
                                                     FoldFactor(512 + 64 - 1), FoldFactor(512 - 1),
                                                     FoldFactor(512 + 64 - 1), FoldFactor(512 - 1)};

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i block, __m128i by) {
  return _mm_xor_si128(_mm_clmulepi64_si128(block, by, 0x00), _mm_clmulepi64_si128(block, by, 0x11));
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Four consecutive blocks x0..x3 stand for what came before p: folded on
// 64 bytes at a time, then into one; the last block and what is left over
// (under 16 bytes) go through the tables.
__attribute__((target("pclmul,sse2"))) std::uint32_t FoldOn(__m128i x0, __m128i x1, __m128i x2, __m128i x3,
                                                            const std::uint8_t* p, std::size_t n) {
  const __m128i by512 = _mm_load_si128(reinterpret_cast<const __m128i*>(kBy512));
  const __m128i by128 = _mm_load_si128(reinterpret_cast<const __m128i*>(kBy128));
  for (; n >= 64; p += 64, n -= 64) {
    x0 = _mm_xor_si128(Fold(x0, by512), Load(p));
    x1 = _mm_xor_si128(Fold(x1, by512), Load(p + 16));
    x2 = _mm_xor_si128(Fold(x2, by512), Load(p + 32));
    x3 = _mm_xor_si128(Fold(x3, by512), Load(p + 48));
  }
  __m128i x = _mm_xor_si128(Fold(x0, by128), x1);
  x = _mm_xor_si128(Fold(x, by128), x2);
  x = _mm_xor_si128(Fold(x, by128), x3);
  for (; n >= 16; p += 16, n -= 16) x = _mm_xor_si128(Fold(x, by128), Load(p));
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  return BySlices(BySlices(0, last, sizeof last), p, n);
}

// n >= 64: the remainder so far is added to the first four bytes.
__attribute__((target("pclmul,sse2"))) std::uint32_t ByFolding(std::uint32_t crc, const std::uint8_t* p,
                                                               std::size_t n) {
  return FoldOn(_mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc))), Load(p + 16), Load(p + 32),
                Load(p + 48), p + 64, n - 64);
}

#define PALVERO_WIDE "avx512f,vpclmulqdq,pclmul,sse2"

__attribute__((target(PALVERO_WIDE))) inline __m512i WideFold(__m512i blocks, __m512i by) {
  return _mm512_xor_si512(_mm512_clmulepi64_epi128(blocks, by, 0x00), _mm512_clmulepi64_epi128(blocks, by, 0x11));
}

__attribute__((target(PALVERO_WIDE))) inline __m512i WideLoad(const std::uint8_t* p) {
  return _mm512_loadu_si512(p);
}

// n >= 256: four registers of four blocks each, folded on 256 bytes at a
// time, then into one register, whose four blocks go on as above.
__attribute__((target(PALVERO_WIDE))) std::uint32_t ByWideFolding(std::uint32_t crc, const std::uint8_t* p,
                                                                  std::size_t n) {
  const __m512i by2048 = _mm512_load_si512(kWideBy2048), by512 = _mm512_load_si512(kWideBy512);
  const __m512i first = _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<int>(crc));
  __m512i z0 = _mm512_xor_si512(WideLoad(p), first), z1 = WideLoad(p + 64), z2 = WideLoad(p + 128),
          z3 = WideLoad(p + 192);
  for (p += 256, n -= 256; n >= 256; p += 256, n -= 256) {
    z0 = _mm512_xor_si512(WideFold(z0, by2048), WideLoad(p));
    z1 = _mm512_xor_si512(WideFold(z1, by2048), WideLoad(p + 64));
    z2 = _mm512_xor_si512(WideFold(z2, by2048), WideLoad(p + 128));
    z3 = _mm512_xor_si512(WideFold(z3, by2048), WideLoad(p + 192));
  }
  __m512i z = _mm512_xor_si512(WideFold(z0, by512), z1);
  z = _mm512_xor_si512(WideFold(z, by512), z2);
  z = _mm512_xor_si512(WideFold(z, by512), z3);
  alignas(64) std::uint8_t blocks[64];
  _mm512_store_si512(blocks, z);
  return FoldOn(Load(blocks), Load(blocks + 16), Load(blocks + 32), Load(blocks + 48), p, n);
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
  return can;
}

// The processor's, and the system saves the 512-bit registers.
bool CanFoldWide() {
  static const bool can = CanFold() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
  return can;
}

#endif

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
#ifdef PALVERO_CRC_FOLDING
  // Under a few blocks the tables are as fast.
  if (bytes.size() >= 1024 && CanFoldWide()) return ByWideFolding(crc, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
  if (bytes.size() >= 256 && CanFold()) return ByFolding(crc, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
#endif
  return BySlices(crc, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}

}  // namespace palvero
