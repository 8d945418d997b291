#pragma once
// An existing file opened for reading and writing with no sharing: while it is
// open no other program can open it. Opened for reading only, it shares the
// file with readers but not with writers: a read-only file (attrib +r) opens,
// one that another program has open for writing does not, and no program can
// open it for writing meanwhile. A missing file is an error, never created.
#include <string>

#include "Handles.h"
#include "Stream.h"

namespace palvero {

class TFileStream : public TStream {
 public:
  // Raises EFOpenError with the system's text for the error.
  explicit TFileStream(const std::string& path, TFileAccess access = TFileAccess::ReadWrite);

  // A size or position the system cannot tell raises EFOpenError for the
  // file's path, as a file that could not be opened does.
  std::int64_t Size() override;
  std::int64_t Position() override;
  bool SetPosition(std::int64_t position) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  bool Flush() override;

 private:
  std::string path_;
  FileHandle file_;
};

}  // namespace palvero
