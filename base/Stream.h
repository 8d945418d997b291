#pragma once
// A byte stream with a position, the way the setup file and the hex view see
// an open file. Read and Write may move fewer bytes than asked; ReadBuffer and
// WriteBuffer insist on all of them and raise the stream errors otherwise.
// ReadAt leaves the position alone, so that a reader beside the position's
// owner (the hex view beside the setup file) cannot move it.
#include <cstddef>
#include <cstdint>

namespace palvero {

// How a file stream holds its file.
enum class TFileAccess {
  ReadWrite,  // reading and writing, no other program beside it
  Read,       // reading only, beside other readers but no writer
};

class TStream {
 public:
  virtual ~TStream() = default;

  // Size and Position raise an error of the stream's own when the system
  // cannot tell them; they never answer a made-up 0.
  virtual std::int64_t Size() = 0;
  virtual std::int64_t Position() = 0;
  // False when the position cannot be set; the position is then unknown, and
  // the caller must not read or write before it has set one that worked.
  [[nodiscard]] virtual bool SetPosition(std::int64_t position) = 0;
  // Bytes read (0 at the end or on failure).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Reads up to count bytes at offset without moving the position; bytes read (0 at the end or on failure).
  virtual std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) = 0;
  // Bytes written (fewer than count on failure).
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  // Pushes written data to the device; false when it cannot.
  virtual bool Flush() { return true; }
  // Raises EFileChangedError when the file behind the stream is no longer the
  // one that was opened, as it was when RememberState last looked at it. Where
  // the system keeps other programs away from an open file, nothing can change
  // it: nothing to check.
  virtual void VerifyIdentity() {}
  // Takes the file as it stands now as the state VerifyIdentity expects: after
  // a load, and after each write of this program's own.
  virtual void RememberState() {}
  // Whether other programs can write the file while this stream holds it.
  virtual bool OthersMayWrite() const { return false; }

  void ReadBuffer(void* buffer, std::size_t count);         // EReadError
  void WriteBuffer(const void* buffer, std::size_t count);  // EWriteError
};

}  // namespace palvero
