#pragma once
// Memory for a file's bytes, not zeroed first: every byte is read over at once,
// and zeroing a large file's worth first would cost a pass of its own.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace palvero {

struct TFreeBytes {
  void operator()(std::uint8_t* bytes) const;
};
using TBytes = std::unique_ptr<std::uint8_t[], TFreeBytes>;

// size bytes of indeterminate value; std::bad_alloc when there is not enough
// memory. On Linux a large block is asked for in huge pages, where the system
// gives them: one page fault per 2 MiB rather than per 4 KiB, which is most of
// what reading a large file into fresh memory costs.
TBytes AllocateBytes(std::size_t size);

}  // namespace palvero
