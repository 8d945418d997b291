/*
 * Allocates the unzeroed blocks that TBytes owns; TFreeBytes releases them with std::free, which
 * suits blocks from both malloc and aligned_alloc.
 */
#include "Bytes.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace palvero {

void TFreeBytes::operator()(std::uint8_t* bytes) const { std::free(bytes); }

TBytes AllocateBytes(std::size_t size) {
  void* bytes = nullptr;
#ifdef __linux__
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (size >= kHugePage && size <= SIZE_MAX - kHugePage) {
    // Rounds up to whole 2 MiB pages, as aligned_alloc needs: 3 MiB becomes 4 MiB. The check above
    // keeps this sum from overflowing.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    bytes = std::aligned_alloc(kHugePage, rounded);
    // Without huge pages (switched off, or none free) the block is ordinary memory.
    if (bytes) ::madvise(bytes, rounded, MADV_HUGEPAGE);
  } else {
    // A zero size asks for one byte, so a null from malloc(0) is never taken for a failure.
    bytes = std::malloc(size ? size : 1);
  }
#else
  bytes = std::malloc(size ? size : 1);
#endif
  if (!bytes) throw std::bad_alloc();
  return TBytes(static_cast<std::uint8_t*>(bytes));
}

}  // namespace palvero
