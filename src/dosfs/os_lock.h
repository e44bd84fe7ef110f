#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvax {

// Korvax's own files are shared between copies of Korvax by OS locks: a
// write lock on the open file (an open-file-description lock of fcntl),
// which ends with the process that holds it however that process ends, so no
// lock of ours is ever left behind to be waited out. The game knows nothing
// of them; its own files keep the lock-file convention.

// This process, as a journal names it to another copy of Korvax.
struct ProcessIdentity {
  std::int64_t pid = 0;
  std::string host;
};
ProcessIdentity ThisProcess();

// A file of our own, open for reading and writing under the OS write lock.
class OsLockedFile {
 public:
  enum class Attempt { Taken, Busy, Missing };
  // Opens the file, creating it when create is set, without following a
  // link; an entry that is not a regular file is refused with a DosError,
  // as is every failure but a missing file. Taken: the lock is ours, and
  // `into` holds the file the path names now (a holder that deleted or
  // renamed the file before it let go has left the name to a new file, which
  // is tried instead). Busy: another process holds the lock. Missing: there
  // is no such file and create is not set.
  static Attempt TryOpen(std::string_view dosPath, bool create, std::optional<OsLockedFile>& into);

  OsLockedFile(OsLockedFile&& other) noexcept;
  OsLockedFile& operator=(OsLockedFile&&) = delete;
  OsLockedFile(const OsLockedFile&) = delete;
  // Closes quietly when an error left the file open; the lock ends with it.
  ~OsLockedFile();

  std::uint64_t Size() const { return size_; }
  // The bytes from offset to the end.
  std::string ReadFrom(std::uint64_t offset);
  // Adds the bytes at the end and forces them to the disk; bytes that could
  // not all be written are taken off again.
  void Append(std::string_view bytes);
  // Cuts the file back to length and forces that to the disk.
  void Truncate(std::uint64_t length);
  // Forces the directory entry that names the file to the disk, so a file
  // just created is still there after a power loss.
  void SyncDirectory();
  // Ends the lock; a failed close is reported.
  void Close();
  const std::string& Path() const { return host_; }

 private:
  OsLockedFile(std::string host, int fd, std::uint64_t size) : host_(std::move(host)), fd_(fd), size_(size) {}

  std::string host_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Whether some process holds the OS lock of the file, asked without taking
// it; none when there is no such file.
std::optional<bool> OsLockHeld(std::string_view dosPath);

}  // namespace korvax
