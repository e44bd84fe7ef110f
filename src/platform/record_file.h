#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/dos_files.h"
#include "platform/host_paths.h"

namespace korvax {

// A file of fixed-size records, opened for reading and writing; it must exist.
// Close() reports a failed close; the destructor closes quietly when an error
// left the file open. Every failure raises DosError, as for whole files.
class RecordFile {
 public:
  RecordFile(std::string_view dosPath, std::size_t recordSize);
  RecordFile(HostFile file, std::size_t recordSize);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Whole records only; trailing bytes do not count.
  std::uint32_t RecordCount();
  // A record at or past the end is a read past the end (DOS error 100).
  void Read(std::uint32_t record, std::span<std::uint8_t> into);
  // Overwrites a record or adds the one just past the end; a record further
  // out would leave a gap of garbage records and is refused (error 100). A
  // write that cannot be completed puts the bytes that were there back
  // before the error is raised, so no record is ever left half-written.
  // lastLook, when given, is asked at the last moment before the bytes go:
  // false writes nothing (the caller's lock is no longer its own alone), and
  // the result says whether the record was written.
  bool Write(std::uint32_t record, std::span<const std::uint8_t> from, const LastLook& lastLook = {});
  // The same for a whole record just read through this file and unchanged
  // since (the caller holds its lock): current is what a failed write puts
  // back, so it need not be read again.
  bool Write(std::uint32_t record, std::span<const std::uint8_t> from, std::span<const std::uint8_t> current,
             const LastLook& lastLook = {});
  void Close();
  const std::string& HostName() const { return host_; }

 private:
  off_t Size();
  void Seek(off_t offset, const char* operation);
  bool WriteOver(off_t offset, std::span<const std::uint8_t> from, std::string_view old, const LastLook& lastLook);

  std::string host_;
  std::size_t recordSize_;
  int fd_ = -1;
};

}  // namespace korvax
