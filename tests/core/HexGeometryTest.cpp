// The hex view's pure geometry: the text of a line, its columns, where each
// lies in pixels, and the arithmetic of scrolling and selecting.
#include "viewmodel/HexGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvero {
namespace {

using namespace hexview;


// fileSize picks the columns through THexColumns::ForSize, which sets the offset's width.
struct LineCase {
  const char* name;
  std::int64_t offset;
  std::vector<std::uint8_t> bytes;
  std::int64_t fileSize;
  std::string expected;
};

TEST(FormatHexLine, OffsetHexAndCharacterColumns) {
  const LineCase cases[] = {
      {"full line", 0x250,
       {0x5F, 0x17, 0xDC, 0xDC, 0x00, 0x01, 0x41, 0x7A, 0x30, 0x39, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 0x2E},
       4096,
       "00000250: 5F 17 DC DC 00 01 41 7A 30 39 20 7E 7F 80 FF 2E  _.....Az09 ~...."},
      {"control and high bytes are dots", 0x10,
       {0x09, 0x0A, 0x0D, 0x1F, 0x20, 0x21, 0x61, 0x5A, 0xA0, 0xE9, 0x7F, 0x00, 0x3A, 0x7C, 0x5C, 0x22},
       4096,
       "00000010: 09 0A 0D 1F 20 21 61 5A A0 E9 7F 00 3A 7C 5C 22  .... !aZ....:|\\\""},
      {"short last line keeps the character column", 0xBB0,
       {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48},
       3000,
       "00000BB0: 41 42 43 44 45 46 47 48" + std::string(26, ' ') + "ABCDEFGH"},
      {"a single byte", 0xFFFFFFF0, {0x00}, 0xFFFFFFF1, "FFFFFFF0: 00" + std::string(47, ' ') + "."},
      {"offsets past 4 GiB get a ninth digit", 0x123456780,
       {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70},
       0x123456790,
       "123456780: 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70  abcdefghijklmnop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each line is formatted with the columns for its file size, so the 9-digit case widens the
    // offset.
    EXPECT_EQ(FormatHexLine(c.offset, c.bytes, THexColumns::ForSize(c.fileSize)), c.expected);
  }
}

// How each character of a line is painted, in runs from left to right over
// the whole line. Columns: the offset and its colon to 10, the hex cells from
// 10 (3 each), the blank at 58, the characters from 59.
TEST(HexLine, HexCellsSelectedBytesAndPlainTextInRuns) {
  using enum THexStyle;
  // runs lists the expected style runs as start column, length and style.
  struct Case {
    const char* name;
    std::int64_t offset;
    std::size_t count;
    THexSelection selection;
    std::vector<THexRun> runs;
  };
  // For the two-byte case, byte 2 of the line has its hex at 10 + 2·3 = 16. Its run of 5 spans "CC
  // DD" through column 20 and stops before byte 3's trailing blank. In the characters column those
  // bytes sit at 59 + 2 = 61, 2 long.
  const Case cases[] = {
      {"nothing selected", 0x250, 16, {0, 0}, {{0, 10, Plain}, {10, 48, Hex}, {58, 17, Plain}}},
      {"two bytes: the blank between them too, not the one after", 0x250, 16, {0x252, 2},
       {{0, 10, Plain}, {10, 6, Hex}, {16, 5, Selected}, {21, 37, Hex}, {58, 3, Plain}, {61, 2, Selected},
        {63, 12, Plain}}},
      {"the last byte of a selection that runs on into the next line", 0x250, 16, {0x25F, 4},
       {{0, 10, Plain}, {10, 45, Hex}, {55, 2, Selected}, {57, 1, Hex}, {58, 16, Plain}, {74, 1, Selected}}},
      {"a selection from the line before", 0x250, 16, {0x240, 0x12},
       {{0, 10, Plain}, {10, 5, Selected}, {15, 43, Hex}, {58, 1, Plain}, {59, 2, Selected}, {61, 14, Plain}}},
      {"a short last line", 0xBB0, 3, {0, 0}, {{0, 10, Plain}, {10, 9, Hex}, {19, 43, Plain}}},
      {"a selection past a short line's bytes", 0xBB0, 3, {0xBB2, 5},
       {{0, 10, Plain}, {10, 6, Hex}, {16, 2, Selected}, {18, 1, Hex}, {19, 42, Plain}, {61, 1, Selected}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(c.count);
    // The bytes are 'A', 'B', … so the characters column shows letters rather than dots.
    for (std::size_t i = 0; i < c.count; ++i) bytes[i] = static_cast<std::uint8_t>(0x41 + i);
    // The empty braces pass default columns, so the text must match the two-argument
    // FormatHexLine.
    const THexLine line = HexLine(c.offset, bytes, {}, c.selection);
    EXPECT_EQ(line.Text, FormatHexLine(c.offset, bytes));
    EXPECT_EQ(line.Runs, c.runs);
    // The run lengths must add up to the whole text; the case with 3 bytes ends at 19 + 43 = 62 =
    // 59 + 3.
    int covered = 0;
    for (const THexRun& run : line.Runs) covered += run.Count;
    EXPECT_EQ(covered, static_cast<int>(line.Text.size()));
  }
}

// The width follows the last byte, size − 1: at 2^32 that is FFFFFFFF (8 digits), and one more
// byte needs 9.
TEST(THexColumns, OffsetWidthFollowsTheLastByte) {
  EXPECT_EQ(THexColumns::ForSize(0).OffsetDigits, 8);
  EXPECT_EQ(THexColumns::ForSize(std::int64_t{1} << 32).OffsetDigits, 8);  // last byte FFFFFFFF
  EXPECT_EQ(THexColumns::ForSize((std::int64_t{1} << 32) + 1).OffsetDigits, 9);
}

// Every byte is 0xAB, so hex cells read 'A' or 'B' and the characters column shows dots.
TEST(THexColumns, ColumnsMapBackToTheirByte) {
  const THexColumns columns;
  const auto line = FormatHexLine(0, std::vector<std::uint8_t>(16, 0xAB), columns);
  struct {
    int column;
    std::optional<int> byte;
  } const cases[] = {
      {0, std::nullopt},                       // offset
      {columns.Hex() - 1, std::nullopt},       // space after the colon
      {columns.HexOf(0), 0},                   // first digit
      {columns.HexOf(0) + 1, 0},               // second digit
      {columns.HexOf(0) + 2, 0},               // the space after it
      {columns.HexOf(15) + 1, 15},
      {columns.Text() - 1, std::nullopt},      // gap before the characters
      {columns.TextOf(0), 0},
      {columns.TextOf(15), 15},
      {columns.LineChars(), std::nullopt},
  };
  // ByteAt gives the byte a column belongs to, including the space after its two hex digits, or
  // nullopt for the offset, the gaps and the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(columns.ByteAt(c.column), c.byte);
    // The map agrees with where the line puts the byte's characters.
    if (!c.byte) continue;
    // at() throws if a mapped column lies past the formatted line.
    const char shown = line.at(static_cast<std::size_t>(c.column));
    if (c.column >= columns.Text())
      EXPECT_EQ(shown, '.');
    else if (c.column < columns.HexOf(*c.byte) + 2)
      EXPECT_TRUE(shown == 'A' || shown == 'B');
    else
      EXPECT_EQ(shown, ' ');
  }
  // LineChars is one past the last column, which the cases show maps to no byte.
  EXPECT_EQ(static_cast<int>(line.size()), columns.LineChars());
}

}  // namespace
}  // namespace palvero
