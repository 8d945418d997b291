#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace palvero {
namespace {

// A channel of 0..255 as linear light.
double Linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct THsl {
  double H, S, L;  // hue in turns, saturation and lightness from 0 to 1
};

THsl HslOf(TRgb colour) {
  // Which channel is highest is asked of the channels themselves: a 32-bit
  // build keeps doubles in wider registers, where a value held and the same
  // value computed again need not compare equal.
  const int high = std::max({colour.R, colour.G, colour.B}), low = std::min({colour.R, colour.G, colour.B});
  const double l = (high + low) / (2 * 255.0);
  if (high == low) return {0, 0, l};
  const double d = (high - low) / 255.0;
  const double s = l > 0.5 ? d / (2 - (high + low) / 255.0) : d / ((high + low) / 255.0);
  const double r = colour.R / 255.0, g = colour.G / 255.0, b = colour.B / 255.0;
  const double h = high == colour.R   ? (g - b) / d + (colour.G < colour.B ? 6 : 0)
                   : high == colour.G ? (b - r) / d + 2
                                      : (r - g) / d + 4;
  return {h / 6, s, l};
}

double Channel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

TRgb RgbOf(const THsl& hsl) {
  const double l = std::clamp(hsl.L, 0.0, 1.0);
  const double q = l < 0.5 ? l * (1 + hsl.S) : l + hsl.S - l * hsl.S;
  const double p = 2 * l - q;
  const auto byte = [](double c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
  return {byte(Channel(p, q, hsl.H + 1.0 / 3)), byte(Channel(p, q, hsl.H)), byte(Channel(p, q, hsl.H - 1.0 / 3))};
}

}  // namespace

double RelativeLuminance(TRgb colour) {
  return 0.2126 * Linear(colour.R) + 0.7152 * Linear(colour.G) + 0.0722 * Linear(colour.B);
}

double ContrastRatio(TRgb a, TRgb b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(TRgb background, TRgb text) { return RelativeLuminance(text) > RelativeLuminance(background); }

TRgb ReadableOn(TRgb wanted, TRgb background, TRgb text) {
  if (!IsDarkPalette(background, text) || ContrastRatio(wanted, background) >= kReadableContrast) return wanted;
  // In steps finer than one level of a channel, so that the first colour
  // found is the least lightening that reads.
  for (THsl hsl = HslOf(wanted); hsl.L <= 1; hsl.L += 1.0 / 1024) {
    const TRgb shown = RgbOf(hsl);
    if (ContrastRatio(shown, background) >= kReadableContrast) return shown;
  }
  return {255, 255, 255};
}

}  // namespace palvero
