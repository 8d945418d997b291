#pragma once
// A real file stream that fails on cue: a read or write that would touch a
// given byte offset stops just before it, the flush can be made to fail, and
// so can setting the position (switched on and off while the stream is open).
// Faults that a healthy disk never produces, caused where the program meets them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Stream.h"

namespace palvero::test {

struct Faults {
  std::optional<std::int64_t> ReadFailsAt;
  std::optional<std::int64_t> WriteFailsAt;
  bool FlushFails = false;
  // While *SeekFails is true, SetPosition fails and the position stays where it was.
  std::shared_ptr<bool> SeekFails;

  static Faults None() { return {}; }
  static Faults ReadAt(std::int64_t offset) { return {offset, std::nullopt, false, nullptr}; }
  static Faults WriteAt(std::int64_t offset) { return {std::nullopt, offset, false, nullptr}; }
  static Faults Flush() { return {std::nullopt, std::nullopt, true, nullptr}; }
  static Faults Seek(std::shared_ptr<bool> fails) { return {std::nullopt, std::nullopt, false, std::move(fails)}; }
};

class FaultyStream : public TStream {
 public:
  FaultyStream(std::unique_ptr<TStream> inner, Faults faults)
      : inner_(std::move(inner)), faults_(faults) {}

  std::int64_t Size() override { return inner_->Size(); }
  std::int64_t Position() override { return inner_->Position(); }
  bool SetPosition(std::int64_t position) override {
    return !(faults_.SeekFails && *faults_.SeekFails) && inner_->SetPosition(position);
  }
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
  bool Flush() override { return !faults_.FlushFails && inner_->Flush(); }
  void VerifyIdentity() override { inner_->VerifyIdentity(); }

 private:
  std::size_t Allowed(const std::optional<std::int64_t>& failAt, std::size_t count);
  std::size_t AllowedAt(std::int64_t position, const std::optional<std::int64_t>& failAt, std::size_t count);
  std::unique_ptr<TStream> inner_;
  Faults faults_;
};

// Opens a file as the program does (TFileStream), behind a FaultyStream with
// these faults: what TSetupFile::SetStreamOpener takes.
std::function<std::unique_ptr<TStream>(const std::string& path)> FaultyFileOpener(Faults faults);

}  // namespace palvero::test
