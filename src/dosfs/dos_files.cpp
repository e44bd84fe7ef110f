#include "dosfs/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "dosfs/host_io.h"

namespace korvax {
namespace {

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

std::optional<FileStamp> DosFileStamp(std::string_view dosPath) {
  struct stat st;
  if (Host().stat(HostPath(dosPath).c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<std::int64_t>(st.st_size), Nanoseconds(st.st_mtim)};
}

bool DosTryDelete(std::string_view dosPath) { return Host().unlink(HostPath(dosPath).c_str()) == 0; }

void HostDelete(const std::string& hostPath) {
  if (Host().unlink(hostPath.c_str()) != 0 && errno != ENOENT) Fail("delete", hostPath, true, errno);
}

namespace {

// This process's number as text, for names of its own beside a file:
// found once, as a lock is put aside by that name at every removal; a
// child process finds its own.
const std::string& ProcessNumber() {
  static std::string number;
  static const bool childrenForget = pthread_atfork(nullptr, nullptr, [] { number.clear(); }) == 0;
  (void)childrenForget;
  if (number.empty()) number = std::to_string(::getpid());
  return number;
}

}  // namespace

std::string HostAsideName(const std::string& hostPath) { return hostPath + "." + ProcessNumber() + "X"; }

std::optional<bool> HostMoveAside(const std::string& hostPath, const std::string& aside) {
  if (Host().rename(hostPath.c_str(), aside.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  return std::nullopt;
}

void HostPutBack(const std::string& aside, const std::string& hostPath) {
  if (Host().renameWith(aside.c_str(), hostPath.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno == EEXIST && Host().renameWith(aside.c_str(), hostPath.c_str(), RENAME_EXCHANGE) == 0) {
    HostDelete(aside);
    return;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EEXIST) Fail("create", hostPath, true, errno);
  // A link, unlike a rename, never overwrites a file that took the name.
  if (Host().link(aside.c_str(), hostPath.c_str()) != 0 && errno != EEXIST) Fail("create", hostPath, true, errno);
  HostDelete(aside);
}

bool HostCreateExclusive(const std::string& hostPath) {
  std::optional<bool> created = HostTryCreateExclusive(hostPath);
  if (!created) Fail("create", hostPath, true, errno);
  return *created;
}

std::optional<bool> HostTryCreateExclusive(const std::string& hostPath) {
  int fd = -1;
  for (;;) {
    // Opened for reading only: its close is then no report of a write, so
    // that a write or a close after writing reported of it later is always
    // another program's (directory_watch).
    fd = Host().open(hostPath.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) break;
  }
  if (fd < 0 && errno == EEXIST) {
    // A directory never goes away by waiting for it.
    std::optional<FileIdentity> there = HostIdentity(hostPath);
    if (there && there->directory) throw DosError(dos::kAccessDenied, "create", hostPath);
    return false;
  }
  if (fd < 0 && IsMissing(errno)) return std::nullopt;
  if (fd < 0) Fail("create", hostPath, true, errno);
  int err = 0;
  if (!CloseQuietly(fd, err)) {
    // Nobody may be left waiting on a file that its maker could not finish.
    Host().unlink(hostPath.c_str());
    Fail("close", hostPath, true, err);
  }
  return true;
}

namespace {

// A name of our own beside the target: this process's number and a count,
// so two writers never share one, and no name planted there beforehand (a
// link, a file) is ever opened: the new file is created exclusively.
std::string NewFileName(const std::string& target) {
  static unsigned count = 0;
  return target + std::string(kNewFileSuffix) + "-" + ProcessNumber() + "-" + std::to_string(++count);
}

// The mode of the file a new one replaces, so that replacing a file keeps
// who may read and write it; none for no regular file.
std::optional<mode_t> ModeOf(const std::string& host) {
  struct stat st;
  if (Host().lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & 07777;
}

enum class Put { Done, Exists, TempGone };

// One attempt: the new file written and synced under its OS lock (which
// tells RemoveLeftTemporaries that it is not left over), closed, and then
// given the name. TempGone: the new file vanished before it took the name.
Put PutOnce(const std::string& target, std::string_view content, bool replace) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = NewFileName(target);
    fd = Host().open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EINTR && (errno != EEXIST || attempt > 100)) Fail("create", target, true, errno);
  }
  auto discard = [&] { Host().unlink(temp.c_str()); };
  struct flock range = WholeFile(F_WRLCK);
  // Without OS locks (some network file systems) the file is only less
  // well guarded against a cleaner; it is written all the same.
  Host().lock(fd, F_OFD_SETLK, &range);
  int err = WriteAll(fd, content);
  if (err == 0) err = SyncError(fd);
  if (err == 0 && replace) {
    if (std::optional<mode_t> mode = ModeOf(target); mode && Host().fchmod(fd, *mode) != 0) err = errno;
  }
  if (err != 0) {
    Host().close(fd);
    discard();
    FailWrite(err, target);
  }
  if (!CloseQuietly(fd, err)) {
    discard();
    Fail("close", target, true, err);
  }
  if (!replace) {
    // A link, unlike a rename, never overwrites a file of that name that
    // appeared since the caller looked.
    if (Host().link(temp.c_str(), target.c_str()) == 0) {
      HostDelete(temp);
      return Put::Done;
    }
    err = errno;
    if (err == ENOENT && !EntryExists(temp)) return Put::TempGone;
    bool noHardLinks = err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
    if (err == EEXIST || (noHardLinks && EntryExists(target))) {
      discard();
      return Put::Exists;
    }
    if (!noHardLinks) {
      discard();
      Fail("create", target, true, err);
    }
  }
  if (Host().rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    if (err == ENOENT && !EntryExists(temp)) return Put::TempGone;
    discard();
    Fail("create", target, true, err);
  }
  return Put::Done;
}

}  // namespace

bool DosPutWholeFile(std::string_view dosPath, std::string_view content, bool replace) {
  const std::string target = HostPath(dosPath);
  // Another copy of Korvax starting up may take a new file that has just
  // been closed for one left by a killed run; it is written again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Put put = PutOnce(target, content, replace);
    if (put != Put::TempGone) return put == Put::Done;
  }
  throw DosError(dos::kWriteError, "create", target);
}

void DosAppend(std::string_view dosPath, std::string_view bytes, bool sync) {
  AppendFile file(HostFile{HostPath(dosPath)});
  if (!bytes.empty()) file.Append(bytes, sync);
  file.Close();
}

// Never through a link; a pipe must not stall the open.
AppendFile::AppendFile(HostFile file)
    : host_(std::move(file.path)),
      fd_(OpenHost(host_, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK, "open", true)) {}

AppendFile::~AppendFile() {
  if (fd_ >= 0) Host().close(fd_);
}

std::optional<std::uint64_t> AppendFile::Append(std::string_view bytes, bool sync, const LastLook& lastLook) {
  struct stat st;
  if (Host().fstat(fd_, &st) != 0) Fail("write", host_, true, errno);
  if (!S_ISREG(st.st_mode)) FailNotRegular(host_);
  if (lastLook && !lastLook()) return std::nullopt;
  int err = WriteAll(fd_, bytes);
  if (err == 0 && sync) err = SyncError(fd_);
  if (err != 0) {
    Host().ftruncate(fd_, st.st_size);
    FailWrite(err, host_);
  }
  return static_cast<std::uint64_t>(st.st_size);
}

void AppendFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  CloseHost(fd, host_, true);
}

InputFile::InputFile(std::string_view dosPath) : InputFile(HostFile{HostPath(dosPath)}) {}

InputFile::InputFile(HostFile file) : host_(std::move(file.path)), fd_(OpenHost(host_, O_RDONLY, "open", false)) {}

InputFile::~InputFile() {
  if (fd_ >= 0) Host().close(fd_);
}

std::string InputFile::Read(std::optional<std::size_t> maxBytes) {
  constexpr std::size_t kChunk = 4096;
  std::string bytes;
  for (;;) {
    std::size_t want = maxBytes ? *maxBytes - bytes.size() : kChunk;
    if (want == 0) break;
    std::size_t had = bytes.size();
    bytes.resize(had + want);
    std::size_t got = ReadFully(fd_, bytes.data() + had, want, host_);
    bytes.resize(had + got);
    if (got < want) break;
  }
  return bytes;
}

std::uint64_t InputFile::Size() {
  struct stat st;
  if (Host().fstat(fd_, &st) != 0) Fail("read", host_, false, errno);
  return static_cast<std::uint64_t>(st.st_size);
}

std::string InputFile::ReadAt(std::uint64_t offset, std::size_t count) {
  return korvax::ReadAt(fd_, offset, count, host_);
}

void InputFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  CloseHost(fd, host_, false);
}

std::optional<FileIdentity> HostIdentity(const std::string& hostPath) {
  struct stat st;
  if (Host().lstat(hostPath.c_str(), &st) != 0) {
    if (IsMissing(errno)) return std::nullopt;
    Fail("find", hostPath, false, errno);
  }
  return FileIdentity{st.st_dev, st.st_ino, Nanoseconds(st.st_ctim), Nanoseconds(st.st_mtim), st.st_size,
                      S_ISDIR(st.st_mode)};
}

std::uint64_t DosFileSize(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  struct stat st;
  if (Host().stat(host.c_str(), &st) != 0) Fail("read", host, false, errno);
  return static_cast<std::uint64_t>(st.st_size);
}

std::string DosReadFile(std::string_view dosPath) {
  InputFile file(dosPath);
  std::string all = file.Read(std::nullopt);
  file.Close();
  return all;
}

void DosTruncate(std::string_view dosPath, std::uint64_t length) {
  const std::string host = HostPath(dosPath);
  int fd = OpenHost(host, O_WRONLY | O_NOFOLLOW | O_NONBLOCK, "open", true);
  if (Host().ftruncate(fd, static_cast<off_t>(length)) != 0) {
    int err = errno;
    Host().close(fd);
    Fail("write", host, true, err);
  }
  CloseHost(fd, host, true);
}

bool DosMoveNoReplace(std::string_view fromDos, const HostFile& toFile) {
  const std::string from = HostPath(fromDos);
  const std::string& to = toFile.path;
  if (Host().link(from.c_str(), to.c_str()) == 0) {
    HostDelete(from);
    return true;
  }
  const int err = errno;
  if (err == EEXIST) return false;
  if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) Fail("create", to, true, err);
  // Without hard links the look and the rename are two steps; only one
  // copy of Korvax moves files of its store at a time.
  if (EntryExists(to)) return false;
  if (Host().rename(from.c_str(), to.c_str()) != 0) Fail("create", to, true, errno);
  return true;
}

void DosRemoveEmptyDirectory(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (Host().rmdir(host.c_str()) != 0 && errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST) {
    Fail("delete", host, true, errno);
  }
}

std::string DosCurrentDirectory() {
  std::string dir(4096, '\0');
  if (Host().getcwd(dir.data(), dir.size()) == nullptr) Fail("find", ".", false, errno);
  dir.resize(dir.find('\0'));
  return dir;
}

std::optional<std::string> DosNotRegular(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  struct stat st;
  if (Host().lstat(host.c_str(), &st) != 0) {
    if (IsMissing(errno)) return std::nullopt;
    Fail("find", host, false, errno);
  }
  if (S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (S_ISDIR(st.st_mode)) return std::string(kIsDirectory);
  return "it is not a regular file";
}

std::vector<std::string> DosListNames(std::string_view dosDir) {
  const std::string host = dosDir.empty() ? std::string(".") : HostPath(dosDir);
  std::vector<std::string> names;
  if (Host().listDirectory(host.c_str(), names) != 0) {
    if (IsMissing(errno)) return {};
    Fail("list", host, false, errno);
  }
  return names;
}

void RemoveLeftTemporaries(std::string_view dosDir) {
  const std::string dir = dosDir.empty() ? std::string() : HostPath(dosDir);
  for (const std::string& name : DosListNames(dosDir)) {
    if (name.find(kNewFileSuffix) == std::string::npos) continue;
    const std::string host = JoinHostPath(dir, name);
    int fd = Host().open(host.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
      // A link in a name of ours leads nowhere we write; it goes too.
      if (errno == ELOOP) HostDelete(host);
      continue;
    }
    struct stat st;
    struct flock range = WholeFile(F_WRLCK);
    // The writer holds its new file under the OS lock: one that can be
    // taken belongs to a run that ended before it was done.
    const bool left = Host().fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Host().lock(fd, F_OFD_SETLK, &range) == 0;
    if (left) Host().unlink(host.c_str());
    Host().close(fd);
  }
}

void DosMakeDirectory(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (EntryExists(host)) return;
  if (Host().mkdir(host.c_str(), 0777) != 0 && errno != EEXIST) Fail("create", host, true, errno);
}

namespace {

bool IsDirectory(const std::string& host) {
  std::optional<FileIdentity> there = HostIdentity(host.empty() ? "." : host);
  return there && there->directory;
}

int AccessProblem(const std::string& host, int mode) {
  return Host().access(host.empty() ? "." : host.c_str(), mode) == 0 ? 0 : DosCodeForErrno(errno, true);
}

int WriteProblemOf(const std::string& host) {
  if (IsDirectory(host)) return dos::kAccessDenied;
  if (EntryExists(host)) return AccessProblem(host, W_OK);
  const std::string dir = ParentOf(host);
  if (!IsDirectory(dir)) return dos::kPathNotFound;
  return AccessProblem(dir, W_OK | X_OK);
}

}  // namespace

int DosWriteProblem(std::string_view dosPath) { return WriteProblemOf(HostPath(dosPath)); }

HostFile ExactFile(std::string_view dosPath) {
  const HostPlace place = HostPlaceOf(dosPath);
  return HostFile{JoinHostPath(place.dir, place.name)};
}

bool HostFileExists(const HostFile& file) { return EntryExists(file.path); }

int HostWriteProblem(const HostFile& file) { return WriteProblemOf(file.path); }

int DosRemoveProblem(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (!EntryExists(host)) return 0;
  if (int problem = WriteProblemOf(host)) return problem;
  return AccessProblem(ParentOf(host), W_OK | X_OK);
}

std::vector<std::string> HostCaseVariants(std::string_view dosPath) {
  HostPlace place = HostPlaceOf(dosPath);
  std::vector<std::string> variants;
  if (place.name.empty()) return variants;
  for (const std::string& entry : CaseMatches(ListHostPlace(place), place.name)) {
    std::string host = JoinHostPath(place.dir, entry);
    std::optional<FileIdentity> there = HostIdentity(host);
    if (there && !there->directory) variants.push_back(host);
  }
  return variants;
}

DirectoryListing DosListDirectory(std::string_view dosDir) {
  std::string host = dosDir.empty() ? std::string(".") : HostPath(dosDir);
  DirectoryListing listing;
  struct stat st;
  if (Host().stat(host.c_str(), &st) != 0) Fail("open", host, false, errno);
  if (!S_ISDIR(st.st_mode)) throw DosError(dos::kPathNotFound, "open", host);
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  std::vector<std::string> names;
  if (Host().listDirectory(host.c_str(), names) != 0) Fail("list", host, false, errno);
  for (std::string& name : names) {
    if (name == "." || name == "..") continue;
    DirectoryEntry entry{name};
    // An entry gone between the listing and its look is listed without size.
    if (Host().lstat(JoinHostPath(host, name).c_str(), &st) == 0) {
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.modified = st.st_mtime;
      entry.directory = S_ISDIR(st.st_mode);
    }
    listing.entries.push_back(std::move(entry));
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return listing;
}

}  // namespace korvax
