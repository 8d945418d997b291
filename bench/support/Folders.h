#pragma once
// The folders a benchmark keeps its files and the program's copies in.
#include <cstdint>
#include <filesystem>

namespace palvero::bench {

// The plain files in folder (none when there is no such folder); with a size,
// only those of that size.
int FilesIn(const std::filesystem::path& folder, std::int64_t size = -1);

}  // namespace palvero::bench
