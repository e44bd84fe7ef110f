/*
 * Takes an exclusive lock on a whole file without waiting, and reads, appends to and cuts the file
 * through the descriptor that holds the lock. TryOpen yields an object only once the locked file
 * is known to be the one under the name. The object then keeps the length it works from in size_,
 * and closing it gives up the lock. OsLockHeld only asks about a lock and takes none.
 */
#include "dosfs/os_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "dosfs/host_io.h"
#include "dosfs/host_paths.h"

namespace korvax {
namespace {

// A holder that lets go and a new file under the name can follow one
// another, but not for ever.
constexpr int kMostRenamedAttempts = 100;

}  // namespace

ProcessIdentity ThisProcess() {
  // The last byte stays zero, as gethostname may leave a name it had to cut unterminated.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = 0;
  return {static_cast<std::int64_t>(::getpid()), name[0] != 0 ? name : "unknown"};
}

OsLockedFile::Attempt OsLockedFile::TryOpen(std::string_view dosPath, bool create,
                                            std::optional<OsLockedFile>& into) {
  const std::string host = korvax::HostPath(dosPath);
  for (int attempt = 0; attempt < kMostRenamedAttempts; ++attempt) {
    // O_NONBLOCK keeps the open from waiting on a pipe, so the file type can be checked
    // afterwards.
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd = Host().open(host.c_str(), flags, 0666);
    if (fd < 0 && errno == EINTR) continue;
    if (fd < 0 && !create && IsMissing(errno)) return Attempt::Missing;
    if (fd < 0) Fail("open", host, true, errno);
    struct stat opened;
    if (Host().fstat(fd, &opened) != 0) {
      const int err = errno;
      Host().close(fd);
      Fail("open", host, true, err);
    }
    if (!S_ISREG(opened.st_mode)) {
      Host().close(fd);
      FailNotRegular(host);
    }
    struct flock range = WholeFile(F_WRLCK);
    // The lock belongs to this open of the file, so closing another descriptor for the same file
    // elsewhere in the process does not drop it.
    if (Host().lock(fd, F_OFD_SETLK, &range) != 0) {
      const int err = errno;
      Host().close(fd);
      if (err == EAGAIN || err == EACCES) return Attempt::Busy;
      Fail("lock", host, true, err);
    }
    struct stat named;
    // The lock holds the file, not its name. If the name was removed or given to another file
    // between the open and the lock, device and inode no longer match; this descriptor is then
    // dropped and the name opened afresh.
    const bool same = Host().lstat(host.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                      named.st_ino == opened.st_ino;
    if (same) {
      into.emplace(OsLockedFile(host, fd, static_cast<std::uint64_t>(opened.st_size)));
      return Attempt::Taken;
    }
    Host().close(fd);
  }
  throw DosError(dos::kAccessDenied, "lock", host);
}

OsLockedFile::OsLockedFile(OsLockedFile&& other) noexcept
    : host_(std::move(other.host_)), fd_(other.fd_), size_(other.size_) {
  // The moved-from object must not close the descriptor the new one now owns.
  other.fd_ = -1;
}

OsLockedFile::~OsLockedFile() {
  if (fd_ >= 0) Host().close(fd_);
}

std::string OsLockedFile::ReadFrom(std::uint64_t offset) {
  if (offset >= size_) return {};
  return ReadAt(fd_, offset, static_cast<std::size_t>(size_ - offset), host_);
}

// Writes at the recorded end, and size_ grows only once the bytes are written and synced. If 20
// bytes go to a 100-byte file and the host stops after 8, the file is cut back towards 100 before
// the error is raised.
void OsLockedFile::Append(std::string_view bytes) {
  if (Host().lseek(fd_, static_cast<off_t>(size_), SEEK_SET) < 0) Fail("write", host_, true, errno);
  int err = WriteAll(fd_, bytes);
  if (err == 0) err = SyncError(fd_);
  if (err != 0) {
    Host().ftruncate(fd_, static_cast<off_t>(size_));
    FailWrite(err, host_);
  }
  size_ += bytes.size();
}

void OsLockedFile::Truncate(std::uint64_t length) {
  if (Host().ftruncate(fd_, static_cast<off_t>(length)) != 0) Fail("write", host_, true, errno);
  if (const int err = SyncError(fd_)) Fail("write", host_, true, err);
  size_ = length;
}

// Syncing a file does not by itself make its entry in the directory durable, so the directory is
// synced too. EINVAL is let pass, for file systems that cannot sync one.
void OsLockedFile::SyncDirectory() {
  const std::string dir = ParentOf(host_);
  const int fd = OpenHost(dir.empty() ? "." : dir, O_RDONLY, "write", true);
  const int synced = Host().fsync(fd);
  const int err = errno;
  Host().close(fd);
  if (synced != 0 && err != EINVAL) Fail("write", host_, true, err);
}

void OsLockedFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the close, which may raise: the destructor must not close a number that could
  // by then belong to another file.
  fd_ = -1;
  CloseHost(fd, host_, true);
}

std::optional<bool> OsLockHeld(std::string_view dosPath) {
  const std::string host = korvax::HostPath(dosPath);
  int fd = -1;
  do {
    fd = Host().open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && IsMissing(errno)) return std::nullopt;
  if (fd < 0) Fail("open", host, false, errno);
  // Asked as a write lock, which conflicts with shared and exclusive locks alike. The host
  // overwrites l_type with F_UNLCK when nothing stands in the way.
  struct flock range = WholeFile(F_WRLCK);
  const int asked = Host().lock(fd, F_OFD_GETLK, &range);
  const int err = errno;
  Host().close(fd);
  if (asked != 0) Fail("lock", host, false, err);
  return range.l_type != F_UNLCK;
}

}  // namespace korvax
