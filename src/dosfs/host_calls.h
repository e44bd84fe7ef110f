#pragma once

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <vector>

namespace korvax {

// Every host file system call of the program is made through Host(), by
// the file modules of dosfs (host_paths, dos_files, record_file, os_lock,
// directory_watch) alone. The host calls, replaceable so tests can make any of them fail. A
// directory is listed in one call: the names of its entries without "." and
// "..", or -1 with errno set. lock is fcntl with an F_OFD_SETLK or
// F_OFD_GETLK command and its struct flock. The directory watch reads its
// events with read, and sleeps on them with ppoll, which lets the signals
// held off (ending_signals.h) in while it sleeps.
struct HostCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, std::size_t count);
  ssize_t (*pread)(int fd, void* buf, std::size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* buf, std::size_t count);
  int (*close)(int fd);
  int (*unlink)(const char* path);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*fstat)(int fd, struct stat* st);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*listDirectory)(const char* path, std::vector<std::string>& names);
  int (*rename)(const char* from, const char* to);
  // rename with the flags of renameat2: RENAME_NOREPLACE, RENAME_EXCHANGE.
  int (*renameWith)(const char* from, const char* to, unsigned flags);
  int (*link)(const char* existing, const char* newName);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*access)(const char* path, int mode);
  int (*mkdir)(const char* path, mode_t mode);
  int (*lock)(int fd, int command, struct flock* range);
  int (*fchmod)(int fd, mode_t mode);
  int (*rmdir)(const char* path);
  char* (*getcwd)(char* buf, std::size_t size);
  int (*statfs)(const char* path, struct statfs* st);
  int (*inotifyInit)(int flags);
  int (*inotifyAddWatch)(int fd, const char* path, std::uint32_t mask);
  int (*inotifyRemoveWatch)(int fd, int watch);
  int (*ppoll)(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* letIn);
};
HostCalls& Host();

// Puts the real host calls back when a test is done with its replacement.
class ScopedHostCalls {
 public:
  ScopedHostCalls() : saved_(Host()) {}
  ~ScopedHostCalls() { Host() = saved_; }
  ScopedHostCalls(const ScopedHostCalls&) = delete;
  ScopedHostCalls& operator=(const ScopedHostCalls&) = delete;

 private:
  HostCalls saved_;
};

}  // namespace korvax
