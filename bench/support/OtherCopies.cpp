/*
 * Writes copies whose contents differ only in their first four bytes, each named by a time and its
 * checksum, into one folder.
 */
#include "OtherCopies.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "bench/support/SetupFileRuns.h"
#include "keys/Backups.h"

namespace palvero::bench {

void AddOtherCopies(const std::filesystem::path& folder, int from, int to, std::int64_t size) {
  std::vector<std::uint8_t> bytes = SetupFileContents(size);
  for (int n = from; n < to; ++n) {
    // Four bytes ahead of the key area tell one copy from another.
    for (int b = 0; b < 4; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(n >> (8 * b));
    // The time follows from n: n = 3661 gives day 1, 01:01:01, so each n under 86400 has its own
    // second.
    const TKeptCopyName name{"SYSFTM300D", ".dat", {2020, 1, 1 + n / 86400, n / 3600 % 24, n / 60 % 60, n % 60},
                             Crc32(bytes)};
    std::ofstream out(folder / KeptCopyFileName(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write a copy into " + folder.string());
  }
}

}  // namespace palvero::bench
