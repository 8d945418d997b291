#pragma once
// A real file stream that fails on cue: a read or write that would touch a
// given byte offset stops just before it (ReadAt as Read, by the offsets it
// reads), the flush can be made to fail, and so can setting the position
// (switched on and off while the stream is open) and, after a number of
// answers, the size (as a card that drops out: the device is not ready). The
// read, write and flush faults can be lifted and put back while the stream is
// open (the card out for a moment). Faults that a healthy disk never produces,
// caused where the program meets them.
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
  // Size answers this many times, then raises what TFileStream raises for a
  // size the system cannot tell.
  std::optional<int> SizeFailsAfter;
  // While *Lifted is true, reads, writes and the flush work as the file's own.
  std::shared_ptr<bool> Lifted;
  // Runs before each write goes to the file: another program's write in the
  // moment between a save's check and its own write.
  std::function<void()> BeforeWrite;

  static Faults None() { return {}; }
  static Faults ReadAt(std::int64_t offset) { return {offset, std::nullopt, false, nullptr, std::nullopt, nullptr, nullptr}; }
  static Faults WriteAt(std::int64_t offset) { return {std::nullopt, offset, false, nullptr, std::nullopt, nullptr, nullptr}; }
  static Faults Flush() { return {std::nullopt, std::nullopt, true, nullptr, std::nullopt, nullptr, nullptr}; }
  static Faults Seek(std::shared_ptr<bool> fails) {
    return {std::nullopt, std::nullopt, false, std::move(fails), std::nullopt, nullptr, nullptr};
  }
  static Faults SizeAfter(int answers) { return {std::nullopt, std::nullopt, false, nullptr, answers, nullptr, nullptr}; }
  static Faults WriteComesFirst(std::function<void()> write) {
    return {std::nullopt, std::nullopt, false, nullptr, std::nullopt, nullptr, std::move(write)};
  }
  // These faults, lifted while *lifted is true.
  Faults LiftedWhile(std::shared_ptr<bool> lifted) const {
    Faults faults = *this;
    faults.Lifted = std::move(lifted);
    return faults;
  }
};

// The error code of the size fault.
inline constexpr unsigned long kSizeFaultError = 21;  // ERROR_NOT_READY

class FaultyStream : public TStream {
 public:
  // path: what the size fault names, as the file stream names its path.
  FaultyStream(std::unique_ptr<TStream> inner, Faults faults, std::string path = {})
      : inner_(std::move(inner)), faults_(std::move(faults)), path_(std::move(path)) {}

  std::int64_t Size() override;
  std::int64_t Position() override { return inner_->Position(); }
  bool SetPosition(std::int64_t position) override {
    return !(faults_.SeekFails && *faults_.SeekFails) && inner_->SetPosition(position);
  }
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  bool Flush() override { return (Lifted() || !faults_.FlushFails) && inner_->Flush(); }
  void VerifyIdentity() override { inner_->VerifyIdentity(); }
  void RememberState() override { inner_->RememberState(); }
  bool OthersMayWrite() const override { return inner_->OthersMayWrite(); }

 private:
  bool Lifted() const { return faults_.Lifted && *faults_.Lifted; }
  std::size_t Allowed(const std::optional<std::int64_t>& failAt, std::int64_t at, std::size_t count) const;
  std::unique_ptr<TStream> inner_;
  Faults faults_;
  std::string path_;
  int sizeAnswers_ = 0;
};

// Opens a file as the program does (TPlatformFileStream), behind a FaultyStream with
// these faults: what TSetupFile::SetStreamOpener takes.
std::function<std::unique_ptr<TStream>(const std::string& path)> FaultyFileOpener(Faults faults);

}  // namespace palvero::test
