/*
 * Wraps a real stream and cuts each read or write short at its configured offset, so the caller
 * gets a short count at the fault; a shared Lifted flag turns those cuts off. The size fault
 * counts answers, and BeforeWrite runs ahead of each write.
 */
#include "FaultyStream.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "base/PlatformFileStream.h"

namespace palvero::test {

// Faults are captured by value, so each opened file gets its own size count, while the shared
// Lifted and SeekFails flags steer every stream made here.
std::function<std::unique_ptr<TStream>(const std::string& path)> FaultyFileOpener(Faults faults) {
  return [faults](const std::string& path) {
    return std::make_unique<FaultyStream>(std::make_unique<TPlatformFileStream>(path), faults, path);
  };
}

std::int64_t FaultyStream::Size() {
  // With SizeFailsAfter 2 the first two calls answer; the counter stops rising, so every later
  // call throws.
  if (faults_.SizeFailsAfter && sizeAnswers_ >= *faults_.SizeFailsAfter) throw EFOpenError(path_, kSizeFaultError);
  ++sizeAnswers_;
  return inner_->Size();
}

std::size_t FaultyStream::Allowed(const std::optional<std::int64_t>& failAt, std::int64_t at,
                                  std::size_t count) const {
  if (!failAt || Lifted()) return count;
  if (at >= *failAt) return 0;
  // Example: failAt 100, at 90, count 32 gives 10, stopping just before byte 100; at 100 or beyond
  // gives 0.
  return static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), *failAt - at));
}

std::size_t FaultyStream::Read(void* buffer, std::size_t count) {
  const std::size_t allowed = faults_.ReadFailsAt ? Allowed(faults_.ReadFailsAt, inner_->Position(), count) : count;
  // A zero allowance skips the inner read, so its position stays put.
  return allowed ? inner_->Read(buffer, allowed) : 0;
}

std::size_t FaultyStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
  const std::size_t allowed = Allowed(faults_.ReadFailsAt, offset, count);
  return allowed ? inner_->ReadAt(offset, buffer, allowed) : 0;
}

std::size_t FaultyStream::Write(const void* buffer, std::size_t count) {
  // The hook runs before the allowance is worked out, even when the write is then cut to nothing.
  if (faults_.BeforeWrite) faults_.BeforeWrite();
  const std::size_t allowed = faults_.WriteFailsAt ? Allowed(faults_.WriteFailsAt, inner_->Position(), count) : count;
  return allowed ? inner_->Write(buffer, allowed) : 0;
}

}  // namespace palvero::test
