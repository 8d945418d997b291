#include "FaultyStream.h"

#include <algorithm>

#include "base/PlatformFileStream.h"

namespace palvero::test {

std::function<std::unique_ptr<TStream>(const std::string& path)> FaultyFileOpener(Faults faults) {
  return [faults](const std::string& path) {
    return std::make_unique<FaultyStream>(std::make_unique<TPlatformFileStream>(path), faults);
  };
}

std::size_t FaultyStream::AllowedAt(std::int64_t position, const std::optional<std::int64_t>& failAt,
                                    std::size_t count) {
  if (!failAt) return count;
  if (position >= *failAt) return 0;
  return static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), *failAt - position));
}

std::size_t FaultyStream::Allowed(const std::optional<std::int64_t>& failAt, std::size_t count) {
  if (!failAt) return count;
  return AllowedAt(inner_->Position(), failAt, count);
}

std::size_t FaultyStream::Read(void* buffer, std::size_t count) {
  const std::size_t allowed = Allowed(faults_.ReadFailsAt, count);
  return allowed ? inner_->Read(buffer, allowed) : 0;
}

std::size_t FaultyStream::Write(const void* buffer, std::size_t count) {
  const std::size_t allowed = Allowed(faults_.WriteFailsAt, count);
  return allowed ? inner_->Write(buffer, allowed) : 0;
}

std::size_t FaultyStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
  const std::size_t allowed = AllowedAt(offset, faults_.ReadFailsAt, count);
  return allowed ? inner_->ReadAt(offset, buffer, allowed) : 0;
}

}  // namespace palvero::test
