// The contrast of two colours, and the colour a coloured text takes on the
// palettes of the common desktops: the fixed green of the hex digits and the
// status line is kept on a light palette and lightened, in its own hue, just
// enough to be read on a dark one.
#include "viewmodel/Contrast.h"

#include <gtest/gtest.h>

namespace palvero {
namespace {

constexpr TRgb kGreen{0, 128, 0};

TEST(Contrast, RatiosAsTheGuidelinesMeasureThem) {
  EXPECT_DOUBLE_EQ(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(kGreen, kGreen), 1.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(kGreen, {255, 255, 255}), ContrastRatio({255, 255, 255}, kGreen));
  EXPECT_DOUBLE_EQ(RelativeLuminance({0, 0, 0}), 0.0);
  EXPECT_DOUBLE_EQ(RelativeLuminance({255, 255, 255}), 1.0);
  // Green weighs most, blue least.
  EXPECT_GT(RelativeLuminance({0, 255, 0}), RelativeLuminance({255, 0, 0}));
  EXPECT_GT(RelativeLuminance({255, 0, 0}), RelativeLuminance({0, 0, 255}));
}

struct PaletteCase {
  const char* name;
  TRgb background, text;
  double fixedGreen;  // the contrast of the fixed green there, as measured on the desktop
};

// The hex view's background (the palette's base) and the status line's (the
// window), on Breeze and Adwaita, dark and light.
const PaletteCase kPalettes[] = {
    {"Breeze Dark view", {27, 30, 32}, {252, 252, 252}, 3.3},
    {"Breeze Dark window", {42, 46, 50}, {252, 252, 252}, 2.7},
    {"Adwaita-dark view", {36, 36, 36}, {255, 255, 255}, 3.0},
    {"Adwaita-dark window", {51, 51, 51}, {238, 238, 236}, 2.5},
    {"Breeze view", {255, 255, 255}, {35, 38, 41}, 5.1},
    {"Breeze window", {239, 240, 241}, {35, 38, 41}, 4.5},
};

TEST(Contrast, TheFixedGreenIsKeptOnALightPaletteAndLightenedInItsHueOnADarkOne) {
  for (const PaletteCase& c : kPalettes) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ContrastRatio(kGreen, c.background), c.fixedGreen, 0.05);
    const TRgb shown = ReadableOn(kGreen, c.background, c.text);
    if (!IsDarkPalette(c.background, c.text)) {
      EXPECT_EQ(shown, kGreen);
      continue;
    }
    EXPECT_GE(ContrastRatio(shown, c.background), kReadableContrast);
    // The same hue and saturation: only the green channel grows, up to full.
    EXPECT_EQ(shown.R, 0);
    EXPECT_EQ(shown.B, 0);
    // No lighter than it takes: one level less does not read.
    EXPECT_LT(ContrastRatio({0, static_cast<std::uint8_t>(shown.G - 1), 0}, c.background), kReadableContrast);
  }
}

TEST(Contrast, OtherHuesAndTheEdges) {
  // Beyond full green the hue lightens towards white, keeping R and B equal.
  const TRgb onGrey = ReadableOn(kGreen, {100, 100, 100}, {255, 255, 255});
  EXPECT_EQ(onGrey.G, 255);
  EXPECT_EQ(onGrey.R, onGrey.B);
  EXPECT_GT(onGrey.R, 0);
  EXPECT_GE(ContrastRatio(onGrey, {100, 100, 100}), kReadableContrast);
  // A dark palette's colour that reads already is kept.
  EXPECT_EQ(ReadableOn({0, 255, 0}, {0, 0, 0}, {255, 255, 255}), (TRgb{0, 255, 0}));
  // Red stays red.
  const TRgb red = ReadableOn({128, 0, 0}, {27, 30, 32}, {252, 252, 252});
  EXPECT_GT(red.R, red.G);
  EXPECT_EQ(red.G, red.B);
  EXPECT_GE(ContrastRatio(red, {27, 30, 32}), kReadableContrast);
  // Where nothing of the hue reads, white.
  EXPECT_EQ(ReadableOn(kGreen, {150, 150, 150}, {255, 255, 255}), (TRgb{255, 255, 255}));
}

}  // namespace
}  // namespace palvero
