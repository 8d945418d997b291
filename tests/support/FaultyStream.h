#pragma once
// A real file stream that fails on cue: a read or write that would touch a
// given byte offset stops just before it, and the flush can be made to fail.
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

  static Faults None() { return {}; }
  static Faults ReadAt(std::int64_t offset) { return {offset, std::nullopt, false}; }
  static Faults WriteAt(std::int64_t offset) { return {std::nullopt, offset, false}; }
  static Faults Flush() { return {std::nullopt, std::nullopt, true}; }
};

class FaultyStream : public TStream {
 public:
  FaultyStream(std::unique_ptr<TStream> inner, Faults faults)
      : inner_(std::move(inner)), faults_(faults) {}

  std::int64_t Size() override { return inner_->Size(); }
  std::int64_t Position() override { return inner_->Position(); }
  void SetPosition(std::int64_t position) override { inner_->SetPosition(position); }
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  bool Flush() override { return !faults_.FlushFails && inner_->Flush(); }

 private:
  std::size_t Allowed(const std::optional<std::int64_t>& failAt, std::size_t count);
  std::unique_ptr<TStream> inner_;
  Faults faults_;
};

// Opens a file as the program does (TFileStream), behind a FaultyStream with
// these faults: what TSetupFile::SetStreamOpener takes.
std::function<std::unique_ptr<TStream>(const std::string& path)> FaultyFileOpener(Faults faults);

}  // namespace palvero::test
