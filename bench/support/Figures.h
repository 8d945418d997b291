#pragma once
// What every benchmark prints: medians, spreads, sizes and times.
#include <cstdint>
#include <string>
#include <vector>

namespace palvero::bench {

// The value below which a share q of the values lie (between neighbours):
// 0 the least, 0.5 the median, 1 the greatest.
double Quantile(std::vector<double> values, double q);
inline double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }
inline double Best(const std::vector<double>& values) { return Quantile(values, 0); }

// "611 B", "4 KiB", "64 MiB"
std::string SizeName(std::int64_t size);
// Microseconds as "412 us", or from 10 ms on as "12.3 ms".
std::string Time(double us);
// "412 us (398 us)": the median and, in brackets, the best.
std::string MedianAndBest(const std::vector<double>& us);
// Ratios of pairs of runs as "1.02x (0.97-1.08x)": their median and, in
// brackets, their middle half (the spread).
std::string RatioAndSpread(const std::vector<double>& ratios);

}  // namespace palvero::bench
