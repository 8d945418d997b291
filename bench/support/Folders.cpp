/*
 * Counts plain files, of one size when asked. Errors end the count instead of throwing, so a
 * missing folder counts 0.
 */
#include "Folders.h"

namespace palvero::bench {

int FilesIn(const std::filesystem::path& folder, std::int64_t size) {
  int count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && (size < 0 || static_cast<std::int64_t>(it->file_size(error)) == size)) ++count;
  return count;
}

}  // namespace palvero::bench
