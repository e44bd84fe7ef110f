/*
 * Fills one table of function pointers with the system's own calls and hands out a reference to
 * it. A caller that assigns to that reference changes the call for the rest of the process until
 * it is put back. Thin wrappers give variadic calls such as open and fcntl a fixed signature, and
 * one folds the steps of reading a directory into a single call.
 */
#include "dosfs/host_calls.h"

#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/inotify.h>
#include <unistd.h>

namespace korvax {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int RealStat(const char* path, struct stat* st) { return ::stat(path, st); }
int RealLstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int RealFstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int RealStatfs(const char* path, struct statfs* st) { return ::statfs(path, st); }
int RealInotifyRemoveWatch(int fd, int watch) { return ::inotify_rm_watch(fd, watch); }
int RealRenameWith(const char* from, const char* to, unsigned flags) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}
int RealLock(int fd, int command, struct flock* range) { return ::fcntl(fd, command, range); }

int RealListDirectory(const char* path, std::vector<std::string>& names) {
  DIR* d = ::opendir(path);
  if (d == nullptr) return -1;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno, cleared before the call,
    // tells them apart.
    errno = 0;
    const dirent* e = ::readdir(d);
    if (e == nullptr) break;
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Saved first, as closedir may change errno.
  int err = errno;
  ::closedir(d);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return 0;
}

}  // namespace

HostCalls& Host() {
  // The values go in by position, so their order must be that of the fields in HostCalls. Swapping
  // two of the same signature, such as unlink and rmdir, would still compile.
  static HostCalls calls{RealOpen,  ::read,       ::pread,   ::write,  ::close,          ::unlink,
                         RealStat,  RealLstat,    RealFstat, ::lseek,  RealListDirectory, ::rename,
                         RealRenameWith, ::link,  ::fsync,   ::ftruncate, ::access,       ::mkdir,
                         RealLock,  ::fchmod,     ::rmdir,   ::getcwd, RealStatfs,        ::inotify_init1,
                         ::inotify_add_watch, RealInotifyRemoveWatch, ::ppoll};
  return calls;
}

}  // namespace korvax
