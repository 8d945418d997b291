#pragma once
// Kept copies of contents other than a bench's file, named as the program
// names its copies (the file's name, a time, the checksum): the folder of a
// user who has saved many times. A save must cost the same beside them.
#include <cstdint>
#include <filesystem>

namespace palvero::bench {

// Writes the copies numbered from to to - 1 (each its own contents, of size
// bytes, as the setup file benches' files) into folder, which must exist.
void AddOtherCopies(const std::filesystem::path& folder, int from, int to, std::int64_t size);

}  // namespace palvero::bench
