#pragma once
// What a view is lent of an open file: its size and reads at an offset, and
// nothing else. Through it a view can neither write the file nor move the
// position that the file's owner reads and writes from, nor reach the stream
// behind it; the owner keeps the stream and takes the loan back before the
// stream goes.
#include <cstddef>
#include <cstdint>

#include "base/Stream.h"

namespace palvero {

class TReadOnlyStream final {
 public:
  explicit TReadOnlyStream(TStream& stream) : stream_(stream) {}
  TReadOnlyStream(const TReadOnlyStream&) = delete;
  TReadOnlyStream& operator=(const TReadOnlyStream&) = delete;

  // As the stream's own: Size raises when the system cannot tell it; ReadAt
  // answers the bytes read, 0 at the end or on failure.
  std::int64_t Size() const { return stream_.Size(); }
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) const {
    return stream_.ReadAt(offset, buffer, count);
  }

 private:
  TStream& stream_;
};

}  // namespace palvero
