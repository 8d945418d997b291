#pragma once
// Colours that stay readable on the palette's background, for both windows:
// the contrast of two colours as the web's accessibility guidelines (WCAG 2)
// measure it, and the colour a coloured text takes on a dark palette.
#include <cstdint>

namespace palvero {

struct TRgb {
  std::uint8_t R, G, B;
  bool operator==(const TRgb&) const = default;
};

// What ordinary text needs to be read: 4.5 to 1.
inline constexpr double kReadableContrast = 4.5;

// From 0 (black) to 1 (white).
double RelativeLuminance(TRgb colour);
// From 1 (the same) to 21 (black on white), either way round.
double ContrastRatio(TRgb a, TRgb b);

// A palette is dark when its text is lighter than its background.
bool IsDarkPalette(TRgb background, TRgb text);

// What a text meant in wanted shows on background, where the palette's own
// text is text: wanted itself on a light palette; on a dark one, the colour
// of wanted's hue and saturation, lightened no more than it takes to reach
// kReadableContrast on background (white where nothing lighter does).
TRgb ReadableOn(TRgb wanted, TRgb background, TRgb text);

}  // namespace palvero
