/*
 * Turns bench timings into printed figures. Quantile sorts a copy and interpolates between
 * neighbours, and Median, Best and the text helpers are built on it.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdio>

namespace palvero::bench {

double Quantile(std::vector<double> values, double q) {
  // No values gives 0 rather than indexing an empty vector.
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // With four values, q = 0.25 gives at = 0.75, three quarters of the way from the least to the
  // second least. At q = 1, above is clamped to the last.
  const double at = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

std::string SizeName(std::int64_t size) {
  if (size >= (1 << 20)) return std::to_string(size >> 20) + " MiB";
  if (size >= (1 << 10)) return std::to_string(size >> 10) + " KiB";
  return std::to_string(size) + " B";
}

std::string Time(double us) {
  char text[32];
  // 9999 us prints as "9999 us", and 12345 us as "12.3 ms".
  if (us >= 10000)
    std::snprintf(text, sizeof text, "%.1f ms", us / 1000);
  else
    std::snprintf(text, sizeof text, "%.0f us", us);
  return text;
}

std::string MedianAndBest(const std::vector<double>& us) { return Time(Median(us)) + " (" + Time(Best(us)) + ")"; }

std::string RatioAndSpread(const std::vector<double>& ratios) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2fx (%.2f-%.2fx)", Median(ratios), Quantile(ratios, 0.25), Quantile(ratios, 0.75));
  return text;
}

}  // namespace palvero::bench
