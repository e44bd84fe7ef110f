/*
 * Wraps the replaceable host calls in loops and checks, so that callers see either a finished
 * operation or an error. Calls cut short by a signal are repeated, except close and fsync, which
 * are made once. Most failures end in Fail, which turns the errno into a DOS error number;
 * WriteAll, SyncError and CloseQuietly return the error instead, so their caller can clean up
 * before raising it.
 */
#include "dosfs/host_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"

namespace korvax {

bool IsMissing(int err) { return err == ENOENT || err == ENOTDIR; }

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives "".
std::string ParentOf(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : host.substr(0, slash);
}

namespace {

// Only picks the number of an error already raised, so a failing lookup
// here counts as no directory.
bool QuietlyIsDirectory(const std::string& host) {
  struct stat st;
  return Host().stat(host.empty() ? "." : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void Fail(const char* operation, const std::string& host, bool writing, int err) {
  // A link planted where a file of ours or of the game's belongs would lead
  // the write out of the directory: every open for writing refuses links.
  if (err == ELOOP && writing) {
    throw DosError(dos::kAccessDenied, host + " is a symbolic link; Korvax writes no file through a link");
  }
  // A pipe nobody reads, opened without waiting, or a device.
  if (err == ENXIO && writing) FailNotRegular(host);
  // ENOENT alone cannot say which part of the path is absent, so the parent is looked up. For
  // "data/x.dat" the mapped code stands when data is a directory; otherwise it becomes
  // kPathNotFound.
  int code = DosCodeForErrno(err, writing);
  if (err == ENOENT && !QuietlyIsDirectory(ParentOf(host))) code = dos::kPathNotFound;
  throw DosError(code, operation, host);
}

void FailNotRegular(const std::string& host) {
  throw DosError(dos::kAccessDenied, host + " is not a regular file");
}

bool EntryExists(const std::string& host) {
  struct stat st;
  if (Host().lstat(host.c_str(), &st) == 0) return true;
  if (IsMissing(errno)) return false;
  // Fail never returns, so no value is needed after it.
  Fail("find", host, false, errno);
}

int OpenHost(const std::string& host, int flags, const char* operation, bool writing,
             const std::string& reported) {
  for (;;) {
    // The mode counts only when flags hold O_CREAT, and the process's umask narrows it.
    int fd = Host().open(host.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) Fail(operation, reported, writing, errno);
  }
}
int OpenHost(const std::string& host, int flags, const char* operation, bool writing) {
  return OpenHost(host, flags, operation, writing, host);
}

// Linux closes the descriptor even when close is interrupted.
bool CloseQuietly(int fd, int& err) {
  if (Host().close(fd) == 0 || errno == EINTR) return true;
  err = errno;
  return false;
}

void CloseHost(int fd, const std::string& host, bool writing) {
  int err = 0;
  if (!CloseQuietly(fd, err)) Fail("close", host, writing, err);
}

int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The host may take fewer bytes than offered: if it takes 4 of 10, the next call starts at
    // byte 4 with 6 left.
    ssize_t n = Host().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // An errno of 0 would read as success to the caller, so EIO stands in for it.
    if (n < 0) return errno != 0 ? errno : EIO;
    if (n == 0) return kStalled;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void FailWrite(int err, const std::string& host) {
  // kStalled is no errno, so it must be caught before Fail tries to map it.
  if (err == kStalled) throw DosError(dos::kWriteError, "write", host);
  Fail("write", host, true, err);
}

std::size_t ReadFully(int fd, void* into, std::size_t count, const std::string& host) {
  std::size_t got = 0;
  while (got < count) {
    ssize_t n = Host().read(fd, static_cast<char*>(into) + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read", host, false, errno);
    // Zero bytes means the end of the file; the caller learns of it from the shorter count.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::string ReadAt(int fd, std::uint64_t offset, std::size_t count, const std::string& host) {
  // This moves the descriptor's own position, so a later read or write on it starts from where
  // this one ended.
  if (Host().lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) Fail("read", host, false, errno);
  std::string bytes(count, '\0');
  // The buffer starts at the full count and is cut to what was read: 100 asked for at offset 80 of
  // a 120-byte file gives 40.
  bytes.resize(ReadFully(fd, bytes.data(), bytes.size(), host));
  return bytes;
}

int SyncError(int fd) {
  return Host().fsync(fd) != 0 && errno != EINVAL && errno != EINTR ? errno : 0;
}

struct flock WholeFile(short type) {
  // The zeroed start and length cover the file from its first byte to its end, however far it
  // grows. Open file description locks also require the zero l_pid.
  struct flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}

}  // namespace korvax
