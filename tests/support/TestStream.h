#pragma once
// A stream of any size held in memory, for the hex view and its model: it
// records what is asked of it, fails on cue, and is lent read-only.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "viewmodel/ReadOnlyStream.h"

namespace palvero::test {

// A stream of any size whose bytes come from a vector or, past it, from a
// pattern of their offsets. It records what is asked of it; reads can be made
// to stop, or to throw, from a given offset, and the size to fail. The view
// may read only with ReadAt: a Read or SetPosition is counted as a move of
// the position that belongs to the stream's owner.
class TestStream : public TStream {
 public:
  struct TRead {
    std::int64_t Offset;
    std::size_t Got;
  };

  explicit TestStream(std::int64_t size) : size_(size) {}
  explicit TestStream(std::vector<std::uint8_t> bytes)
      : size_(static_cast<std::int64_t>(bytes.size())), bytes_(std::move(bytes)) {}

  std::uint8_t At(std::int64_t offset) const {
    if (offset < static_cast<std::int64_t>(bytes_.size())) return bytes_[static_cast<std::size_t>(offset)];
    return static_cast<std::uint8_t>((offset * 13 + offset / 4096 + salt_) & 0xFF);
  }
  std::vector<std::uint8_t> Bytes(std::int64_t from, std::int64_t count) const {
    std::vector<std::uint8_t> out;
    for (std::int64_t i = from; i < std::min(size_, from + count); ++i) out.push_back(At(i));
    return out;
  }

  std::int64_t Size() override {
    if (sizeFails_) sizeFails_();
    return size_;
  }
  std::int64_t Position() override { return position_; }
  bool SetPosition(std::int64_t position) override {
    ++positionMoves;
    position_ = position;
    return true;
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    ++positionMoves;
    const std::size_t got = ReadAt(position_, buffer, count);
    position_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
    std::int64_t end = std::min(size_, offset + static_cast<std::int64_t>(count));
    if (failFrom_ && end > *failFrom_) {
      if (throws_) throw EReadError();
      end = std::max(offset, *failFrom_);
    }
    const auto got = static_cast<std::size_t>(std::max<std::int64_t>(0, end - offset));
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < got; ++i) out[i] = At(offset + static_cast<std::int64_t>(i));
    reads.push_back({offset, got});
    bytesRead += static_cast<std::int64_t>(got);
    return got;
  }
  std::size_t Write(const void*, std::size_t) override {
    ++writes;
    return 0;
  }

  void FailFrom(std::int64_t offset, bool throws) {
    failFrom_ = offset;
    throws_ = throws;
  }
  // Reads work again.
  void Heal() { failFrom_.reset(); }
  // From now on Size raises what fail raises; nullptr: it answers again.
  void FailSize(void (*fail)()) { sizeFails_ = fail; }
  // The file as another program might leave it: a new length, other bytes.
  void Change(std::int64_t size) {
    size_ = size;
    bytes_.clear();
    ++salt_;
  }

  // What a view is lent of it.
  const TReadOnlyStream* Lent() const { return &lent_; }

  std::vector<TRead> reads;
  std::int64_t bytesRead = 0;
  int writes = 0;
  int positionMoves = 0;

 private:
  std::int64_t size_;
  std::int64_t position_ = 0;
  std::vector<std::uint8_t> bytes_;
  int salt_ = 0;
  std::optional<std::int64_t> failFrom_;
  bool throws_ = false;
  void (*sizeFails_)() = nullptr;
  TReadOnlyStream lent_{*this};
};

}  // namespace palvero::test
