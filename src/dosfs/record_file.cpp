#include "dosfs/record_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "dosfs/host_io.h"

namespace korvax {
namespace {

// Every write and every count looks at the size first, so no record is
// written into a pipe or a device that took the file's name.
off_t FileSize(int fd, const std::string& host, bool writing) {
  struct stat st;
  if (Host().fstat(fd, &st) != 0) Fail(writing ? "write" : "read", host, writing, errno);
  if (!S_ISREG(st.st_mode)) FailNotRegular(host);
  return st.st_size;
}

}  // namespace

RecordFile::RecordFile(std::string_view dosPath, std::size_t recordSize)
    : RecordFile(HostFile{HostPath(dosPath)}, recordSize) {}

RecordFile::RecordFile(HostFile file, std::size_t recordSize)
    : host_(std::move(file.path)),
      recordSize_(recordSize),
      // Never through a link; a pipe must not stall the open or a read.
      fd_(OpenHost(host_, O_RDWR | O_NOFOLLOW | O_NONBLOCK, "open", true)) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) Host().close(fd_);
}

off_t RecordFile::Size() { return FileSize(fd_, host_, false); }

std::uint32_t RecordFile::RecordCount() {
  auto records = static_cast<std::uint64_t>(Size()) / recordSize_;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(records, std::numeric_limits<std::uint32_t>::max()));
}

void RecordFile::Seek(off_t offset, const char* operation) {
  if (Host().lseek(fd_, offset, SEEK_SET) < 0) Fail(operation, host_, false, errno);
}

void RecordFile::Read(std::uint32_t record, std::span<std::uint8_t> into) {
  // A record at or past the end reads short, which is the same error. One
  // read at the record's place: a record the host hands over in part is a
  // read error.
  const off_t offset = static_cast<off_t>(record) * static_cast<off_t>(recordSize_);
  ssize_t n = -1;
  do {
    n = Host().pread(fd_, into.data(), into.size(), offset);
  } while (n < 0 && errno == EINTR);
  if (n < 0) Fail("read", host_, false, errno);
  if (static_cast<std::size_t>(n) != into.size()) throw DosError(dos::kReadError, "read", host_);
}

bool RecordFile::Write(std::uint32_t record, std::span<const std::uint8_t> from, const LastLook& lastLook) {
  off_t size = Size();
  if (record > static_cast<std::uint64_t>(size) / recordSize_) throw DosError(dos::kReadError, "write", host_);
  off_t offset = static_cast<off_t>(record) * static_cast<off_t>(recordSize_);
  // What the write covers now: a whole record, or the part-record at the
  // end of the file (or nothing) when the record is added.
  std::string old(static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(recordSize_), size - offset)), '\0');
  if (!old.empty()) {
    Seek(offset, "read");
    if (ReadFully(fd_, old.data(), old.size(), host_) != old.size()) throw DosError(dos::kReadError, "read", host_);
  }
  return WriteOver(offset, from, old, lastLook);
}

bool RecordFile::Write(std::uint32_t record, std::span<const std::uint8_t> from, std::span<const std::uint8_t> current,
                       const LastLook& lastLook) {
  off_t size = Size();
  off_t offset = static_cast<off_t>(record) * static_cast<off_t>(recordSize_);
  if (current.size() != recordSize_ || offset + static_cast<off_t>(recordSize_) > size) {
    return Write(record, from, lastLook);
  }
  return WriteOver(offset, from, std::string_view(reinterpret_cast<const char*>(current.data()), current.size()),
                   lastLook);
}

bool RecordFile::WriteOver(off_t offset, std::span<const std::uint8_t> from, std::string_view old,
                           const LastLook& lastLook) {
  Seek(offset, "write");
  if (lastLook && !lastLook()) return false;
  int err = WriteAll(fd_, std::string_view(reinterpret_cast<const char*>(from.data()), from.size()));
  if (err == 0) return true;
  // Put the old bytes back, as far as the host lets us: the error raised is
  // the write's in any case.
  if (Host().lseek(fd_, offset, SEEK_SET) == offset && WriteAll(fd_, old) == 0 && old.size() < recordSize_) {
    Host().ftruncate(fd_, offset + static_cast<off_t>(old.size()));
  }
  FailWrite(err, host_);
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  CloseHost(fd, host_, true);
}

}  // namespace korvax
