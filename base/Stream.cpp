#include "Stream.h"

#include "Exceptions.h"

namespace palvero {

// Loops until every byte has arrived, since Read may return fewer. A 0, at the end or on failure,
// raises EReadError with earlier bytes already stored.
void TStream::ReadBuffer(void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const std::size_t got = Read(bytes, count);
    if (got == 0) throw EReadError();
    bytes += got;
    count -= got;
  }
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (count > 0) {
    const std::size_t put = Write(bytes, count);
    if (put == 0) throw EWriteError();
    bytes += put;
    count -= put;
  }
}

}  // namespace palvero
