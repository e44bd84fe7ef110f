#include "platform/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <map>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/dos_error.h"

namespace korvax {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int RealStat(const char* path, struct stat* st) { return ::stat(path, st); }
int RealLstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int RealFstat(int fd, struct stat* st) { return ::fstat(fd, st); }

int RealListDirectory(const char* path, std::vector<std::string>& names) {
  DIR* d = ::opendir(path);
  if (d == nullptr) return -1;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(d);
    if (e == nullptr) break;
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  int err = errno;
  ::closedir(d);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Host names are UTF-8; the program's bytes above 127 are code page letters.
std::string ToHostBytes(std::string_view dos) {
  std::string host;
  for (char c : dos) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      host += c;
      continue;
    }
    char32_t u = Cp437ToUnicode(byte);
    if (u < 0x800) {
      host += static_cast<char>(0xC0 | (u >> 6));
    } else {
      host += static_cast<char>(0xE0 | (u >> 12));
      host += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    host += static_cast<char>(0x80 | (u & 0x3F));
  }
  return host;
}

// Well-formed UTF-8 with at least one character beyond ASCII: text that
// cannot be meant as code page letters, as no DOS name strings box-drawing
// characters and accented letters together in that way.
bool IsUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto lead = static_cast<std::uint8_t>(bytes[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > bytes.size()) return false;
    char32_t u = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      auto next = static_cast<std::uint8_t>(bytes[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      u = (u << 6) | (next & 0x3F);
    }
    bool overlong = (length == 3 && u < 0x800) || (length == 4 && u < 0x10000);
    if (overlong || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
    beyond = true;
    at += length;
  }
  return beyond;
}

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool IsMissing(int err) { return err == ENOENT || err == ENOTDIR; }

std::string ParentOf(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// Only picks the number of an error already raised, so a failing lookup
// here counts as no directory.
bool QuietlyIsDirectory(const std::string& host) {
  struct stat st;
  return Host().stat(host.empty() ? "." : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// DOS tells a missing file (2) from a missing directory on the way to it (3).
[[noreturn]] void Fail(const char* operation, const std::string& host, bool writing, int err) {
  int code = DosCodeForErrno(err, writing);
  if (err == ENOENT && !QuietlyIsDirectory(ParentOf(host))) code = dos::kPathNotFound;
  throw DosError(code, operation, host);
}

bool EntryExists(const std::string& host) {
  struct stat st;
  if (Host().lstat(host.c_str(), &st) == 0) return true;
  if (IsMissing(errno)) return false;
  Fail("find", host, false, errno);
}

int OpenHost(const std::string& host, int flags, const char* operation, bool writing,
             const std::string& reported) {
  for (;;) {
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

// A write that makes no progress and gives no reason.
constexpr int kStalled = -1;

// All the bytes, however many calls the host takes for them: 0, or the
// errno (kStalled) of the call that failed.
int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = Host().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno != 0 ? errno : EIO;
    if (n == 0) return kStalled;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

[[noreturn]] void FailWrite(int err, const std::string& host) {
  if (err == kStalled) throw DosError(dos::kWriteError, "write", host);
  Fail("write", host, true, err);
}

// As many of count bytes as the file still holds.
std::size_t ReadFully(int fd, void* into, std::size_t count, const std::string& host) {
  std::size_t got = 0;
  while (got < count) {
    ssize_t n = Host().read(fd, static_cast<char*>(into) + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read", host, false, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

off_t FileSize(int fd, const std::string& host, bool writing) {
  struct stat st;
  if (Host().fstat(fd, &st) != 0) Fail(writing ? "write" : "read", host, writing, errno);
  return st.st_size;
}

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

HostCalls& Host() {
  static HostCalls calls{RealOpen,  ::read,  ::write,           ::close,   ::unlink, RealStat,
                         RealLstat, RealFstat, ::lseek, RealListDirectory, ::rename, ::link,
                         ::fsync,   ::ftruncate, ::access, ::mkdir};
  return calls;
}

std::string JoinHostPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::vector<std::string> CaseMatches(const std::vector<std::string>& listing, std::string_view name) {
  std::vector<std::string> found;
  std::string wanted = FoldCase(name);
  for (const std::string& entry : listing) {
    if (FoldCase(entry) == wanted) found.push_back(entry);
  }
  return found;
}

namespace {

bool Contains(const std::vector<std::string>& sorted, std::string_view name) {
  return std::binary_search(sorted.begin(), sorted.end(), name);
}

// One component's host name in a sorted listing of its directory, as the
// lookup below picks it: the host's own UTF-8 spelling, the exact one, else
// the first match without regard to case; none when nothing matches.
std::optional<std::string> ComponentIn(const std::vector<std::string>& listing, std::string_view given) {
  const bool utf8 = IsUtf8BeyondAscii(given);
  if (utf8 && Contains(listing, given)) return std::string(given);
  std::string name = ToHostBytes(given);
  if (Contains(listing, name)) return name;
  std::vector<std::string> found = CaseMatches(listing, name);
  if (found.empty() && utf8) found = CaseMatches(listing, given);
  if (found.empty()) return std::nullopt;
  return found.front();
}

// The listing of a host directory, sorted; false when the directory is not
// there.
bool ListInto(const std::string& dir, std::vector<std::string>& names) {
  if (Host().listDirectory(dir.empty() ? "." : dir.c_str(), names) != 0) {
    if (IsMissing(errno)) return false;
    Fail("list", dir.empty() ? "." : dir, false, errno);
  }
  std::sort(names.begin(), names.end());
  return true;
}

// One component below host: its host name, whether it was found, and
// whether a listing (rather than a test of the name itself) said so.
struct Component {
  std::string name;
  bool found = false;
  bool byListing = false;
};

// Without a listing when the exact spelling (or the host's own UTF-8 one)
// is there; else as the listing has it. A directory that cannot be listed
// because it is not there holds nothing.
Component LookUp(const std::string& host, std::string_view given, bool listFirst, bool& noDirectory) {
  noDirectory = false;
  if (!listFirst) {
    if (IsUtf8BeyondAscii(given) && EntryExists(JoinHostPath(host, std::string(given)))) {
      return {std::string(given), true};
    }
    std::string name = ToHostBytes(given);
    if (EntryExists(JoinHostPath(host, name))) return {name, true};
  }
  std::vector<std::string> listing;
  if (!ListInto(host, listing)) {
    noDirectory = true;
    return {ToHostBytes(given), false, true};
  }
  if (std::optional<std::string> found = ComponentIn(listing, given)) return {*found, true, true};
  return {ToHostBytes(given), false, true};
}

// The whole path looked up component by component. known: whether the
// last component is there is settled by the lookup itself (it was tested by
// its name, or found in a listing made straight away), as exists says.
struct Resolved {
  std::string host;
  bool allFound = true;
  bool known = false;
  bool exists = false;
};

Resolved ResolveAfresh(std::string_view dosPath) {
  Resolved r{std::string(!dosPath.empty() && IsSeparator(dosPath.front()) ? 1 : 0, '/'), true};
  std::size_t at = 0;
  while (at < dosPath.size()) {
    std::size_t end = at;
    while (end < dosPath.size() && !IsSeparator(dosPath[end])) ++end;
    std::string_view given = dosPath.substr(at, end - at);
    at = end + 1;
    if (given.empty()) continue;
    // Once one component is missing, nothing below it can exist either.
    if (!r.allFound || given == "." || given == "..") {
      r.host = JoinHostPath(r.host, ToHostBytes(given));
      continue;
    }
    bool noDirectory = false;
    Component c = LookUp(r.host, given, false, noDirectory);
    r.allFound = c.found;
    r.host = JoinHostPath(r.host, c.name);
  }
  if (dosPath.size() > 1 && IsSeparator(dosPath.back())) r.host += '/';
  return r;
}

// The host spelling of every absolute DOS directory found whole, so that
// each access looks up only its file's own name: listing every directory on
// the way, on every access, costs more than the access itself. An entry goes
// as soon as its directory answers that it is not there (renamed, removed),
// and is looked up afresh. Relative paths are not kept: they mean whatever
// the current directory holds. listFirst remembers that the last name looked
// up there was not spelled on disk as the program spells it, as in a
// lower-case directory, so the next lookup lists at once.
//
// spelled keeps, by the name the program gives, the host name a lookup last
// found the file under: whether a file exists is then one test of that
// name, as it exists in whatever case it was found (which spelling names
// it is for each access to settle).
struct KnownDirectory {
  std::string host;
  bool listFirst = false;
  std::map<std::string, std::string, std::less<>> spelled;
};
std::map<std::string, KnownDirectory, std::less<>>& KnownDirectories() {
  static std::map<std::string, KnownDirectory, std::less<>> known;
  return known;
}

// The directory part of a path, separator included, and the name after it.
struct Split {
  std::string_view dir;
  std::string_view name;
};
Split SplitPath(std::string_view dosPath) {
  std::size_t sep = dosPath.find_last_of("\\/");
  if (sep == std::string_view::npos) return {{}, dosPath};
  return {dosPath.substr(0, sep + 1), dosPath.substr(sep + 1)};
}

bool Cacheable(std::string_view dir) {
  if (dir.empty() || !IsSeparator(dir.front())) return false;
  // "." and ".." are left to the host: a cached path never leans on them.
  for (std::size_t at = 0; at < dir.size();) {
    std::size_t end = dir.find_first_of("\\/", at);
    std::string_view c = dir.substr(at, end - at);
    if (c == "." || c == "..") return false;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return true;
}

KnownDirectory* Directory(std::string_view dosDir, bool afresh) {
  auto& known = KnownDirectories();
  auto it = known.find(dosDir);
  if (it != known.end() && !afresh) return &it->second;
  if (it != known.end()) known.erase(it);
  Resolved r = ResolveAfresh(dosDir);
  if (!r.allFound) return nullptr;
  // Kept as the host names it, without the separator the program ends it by.
  if (r.host.size() > 1 && r.host.back() == '/') r.host.pop_back();
  return &known.insert_or_assign(std::string(dosDir), KnownDirectory{r.host, false, {}}).first->second;
}

// A path in a known directory: its file's name looked up there; when the
// directory has gone since, it is looked up afresh, once.
Resolved Resolve(std::string_view dosPath) {
  Split split = SplitPath(dosPath);
  if (!Cacheable(split.dir)) return ResolveAfresh(dosPath);
  for (bool afresh : {false, true}) {
    KnownDirectory* dir = Directory(split.dir, afresh);
    if (dir == nullptr) return ResolveAfresh(dosPath);
    if (split.name.empty()) return {dir->host == "/" ? dir->host : dir->host + "/", true};
    if (split.name == "." || split.name == "..") return {JoinHostPath(dir->host, ToHostBytes(split.name)), true};
    bool noDirectory = false;
    const bool listFirst = dir->listFirst;
    std::string dirHost = dir->host;
    Component c = LookUp(dirHost, split.name, listFirst, noDirectory);
    if (noDirectory) continue;
    if (!listFirst || c.found) dir->listFirst = c.name != ToHostBytes(split.name);
    if (c.found) dir->spelled.insert_or_assign(std::string(split.name), c.name);
    return {JoinHostPath(dirHost, c.name), c.found, !c.byListing ? c.found : listFirst, c.found};
  }
  return ResolveAfresh(dosPath);
}

// A directory as the host names it, without a separator at its end.
std::string DirectoryHost(std::string_view dosDir) {
  std::string host = Resolve(dosDir).host;
  if (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

}  // namespace

std::string HostPath(std::string_view dosPath) { return Resolve(dosPath).host; }

bool DosFileExists(std::string_view dosPath) {
  Split split = SplitPath(dosPath);
  if (auto dir = KnownDirectories().find(split.dir); dir != KnownDirectories().end()) {
    if (auto name = dir->second.spelled.find(split.name); name != dir->second.spelled.end()) {
      if (EntryExists(JoinHostPath(dir->second.host, name->second))) return true;
      dir->second.spelled.erase(name);
    }
  }
  Resolved r = Resolve(dosPath);
  return r.known ? r.exists : EntryExists(r.host);
}

bool NamesHostDirectoryVerbatim(std::string_view path) {
  if (!IsUtf8BeyondAscii(path)) return false;
  std::string host(path);
  std::replace(host.begin(), host.end(), '\\', '/');
  struct stat st;
  if (Host().stat(host.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (IsMissing(errno)) return false;
  Fail("find", host, false, errno);
}

std::optional<FileStamp> DosFileStamp(std::string_view dosPath) {
  struct stat st;
  if (Host().stat(HostPath(dosPath).c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool DosTryDelete(std::string_view dosPath) { return Host().unlink(HostPath(dosPath).c_str()) == 0; }

void HostDelete(const std::string& hostPath) {
  if (Host().unlink(hostPath.c_str()) != 0 && errno != ENOENT) Fail("delete", hostPath, true, errno);
}

bool HostCreateExclusive(const std::string& hostPath) {
  std::optional<bool> created = HostTryCreateExclusive(hostPath);
  if (!created) Fail("create", hostPath, true, errno);
  return *created;
}

std::optional<bool> HostTryCreateExclusive(const std::string& hostPath) {
  int fd = -1;
  for (;;) {
    fd = Host().open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

bool DosPutWholeFile(std::string_view dosPath, std::string_view content, bool replace) {
  const std::string target = HostPath(dosPath);
  const std::string temp = target + std::string(kNewFileSuffix);
  // The new file is ours alone: one left by a run that died is overwritten.
  int fd = OpenHost(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, "create", true, target);
  auto discard = [&] { Host().unlink(temp.c_str()); };
  int err = WriteAll(fd, content);
  // A file system without fsync (EINVAL) keeps the data all the same.
  if (err == 0 && Host().fsync(fd) != 0 && errno != EINVAL && errno != EINTR) err = errno;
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
      return true;
    }
    err = errno;
    bool noHardLinks = err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
    if (err == EEXIST || (noHardLinks && EntryExists(target))) {
      discard();
      return false;
    }
    if (!noHardLinks) {
      discard();
      Fail("create", target, true, err);
    }
  }
  if (Host().rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    discard();
    Fail("create", target, true, err);
  }
  return true;
}

void DosAppend(std::string_view dosPath, std::string_view bytes) {
  const std::string host = HostPath(dosPath);
  int fd = OpenHost(host, O_WRONLY | O_CREAT | O_APPEND, "open", true);
  int err = 0;
  if (!bytes.empty()) {
    struct stat st;
    if (Host().fstat(fd, &st) != 0) {
      err = errno;
      Host().close(fd);
      Fail("write", host, true, err);
    }
    err = WriteAll(fd, bytes);
    if (err != 0) {
      Host().ftruncate(fd, st.st_size);
      Host().close(fd);
      FailWrite(err, host);
    }
  }
  CloseHost(fd, host, true);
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

void InputFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  CloseHost(fd, host_, false);
}

HostPlace HostPlaceOf(std::string_view dosPath) {
  Split split = SplitPath(dosPath);
  if (split.dir.empty()) return {"", ToHostBytes(dosPath), ""};
  return {DirectoryHost(split.dir), ToHostBytes(split.name), std::string(split.dir)};
}

std::vector<std::string> ListHostPlace(HostPlace& place) {
  std::vector<std::string> names;
  if (ListInto(place.dir, names)) return names;
  // A directory known from before may have been renamed or made anew.
  if (!Cacheable(place.dosDir) || KnownDirectories().erase(place.dosDir) == 0) return {};
  place.dir = DirectoryHost(place.dosDir);
  names.clear();
  return ListInto(place.dir, names) ? names : std::vector<std::string>{};
}

std::string HostNameIn(const std::vector<std::string>& listing, std::string_view dosName) {
  std::optional<std::string> found = ComponentIn(listing, dosName);
  return found ? *found : ToHostBytes(dosName);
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
  int fd = OpenHost(host, O_WRONLY, "open", true);
  if (Host().ftruncate(fd, static_cast<off_t>(length)) != 0) {
    int err = errno;
    Host().close(fd);
    Fail("write", host, true, err);
  }
  CloseHost(fd, host, true);
}

void DosMakeDirectory(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (EntryExists(host)) return;
  if (Host().mkdir(host.c_str(), 0777) != 0 && errno != EEXIST) Fail("create", host, true, errno);
}

void DosSync(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  for (const std::string& name : {host, ParentOf(host)}) {
    int fd = OpenHost(name.empty() ? "." : name, O_RDONLY, "write", true);
    int synced = Host().fsync(fd);
    int err = errno;
    Host().close(fd);
    if (synced != 0) Fail("write", host, true, err);
  }
}

namespace {

bool IsDirectory(const std::string& host) {
  std::optional<FileIdentity> there = HostIdentity(host.empty() ? "." : host);
  return there && there->directory;
}

int AccessProblem(const std::string& host, int mode) {
  return Host().access(host.empty() ? "." : host.c_str(), mode) == 0 ? 0 : DosCodeForErrno(errno, true);
}

}  // namespace

int DosWriteProblem(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (IsDirectory(host)) return dos::kAccessDenied;
  if (EntryExists(host)) return AccessProblem(host, W_OK);
  const std::string dir = ParentOf(host);
  if (!IsDirectory(dir)) return dos::kPathNotFound;
  return AccessProblem(dir, W_OK | X_OK);
}

int DosRemoveProblem(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (!EntryExists(host)) return 0;
  if (int problem = DosWriteProblem(dosPath)) return problem;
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

DosListing DosListDirectory(std::string_view dosDir) {
  std::string host = dosDir.empty() ? std::string(".") : HostPath(dosDir);
  DosListing listing;
  struct stat st;
  if (Host().stat(host.c_str(), &st) != 0) Fail("open", host, false, errno);
  if (!S_ISDIR(st.st_mode)) throw DosError(dos::kPathNotFound, "open", host);
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  std::vector<std::string> names;
  if (Host().listDirectory(host.c_str(), names) != 0) Fail("list", host, false, errno);
  for (std::string& name : names) {
    if (name == "." || name == "..") continue;
    DosDirEntry entry{name};
    // An entry gone between the listing and its look is listed without size.
    if (Host().lstat(JoinHostPath(host, name).c_str(), &st) == 0) {
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.modified = st.st_mtime;
      entry.directory = S_ISDIR(st.st_mode);
    }
    listing.entries.push_back(std::move(entry));
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
  return listing;
}

RecordFile::RecordFile(std::string_view dosPath, std::size_t recordSize)
    : RecordFile(HostFile{HostPath(dosPath)}, recordSize) {}

RecordFile::RecordFile(HostFile file, std::size_t recordSize)
    : host_(std::move(file.path)), recordSize_(recordSize), fd_(OpenHost(host_, O_RDWR, "open", true)) {}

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
  // A record at or past the end reads short, which is the same error.
  Seek(static_cast<off_t>(record) * static_cast<off_t>(recordSize_), "read");
  // One read: a record the host hands over in part is a read error.
  ssize_t n = -1;
  do {
    n = Host().read(fd_, into.data(), into.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) Fail("read", host_, false, errno);
  if (static_cast<std::size_t>(n) != into.size()) throw DosError(dos::kReadError, "read", host_);
}

void RecordFile::Write(std::uint32_t record, std::span<const std::uint8_t> from) {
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
  WriteOver(offset, from, old);
}

void RecordFile::Write(std::uint32_t record, std::span<const std::uint8_t> from, std::span<const std::uint8_t> current) {
  off_t size = Size();
  off_t offset = static_cast<off_t>(record) * static_cast<off_t>(recordSize_);
  if (current.size() != recordSize_ || offset + static_cast<off_t>(recordSize_) > size) {
    Write(record, from);
    return;
  }
  WriteOver(offset, from, std::string_view(reinterpret_cast<const char*>(current.data()), current.size()));
}

void RecordFile::WriteOver(off_t offset, std::span<const std::uint8_t> from, std::string_view old) {
  Seek(offset, "write");
  int err = WriteAll(fd_, std::string_view(reinterpret_cast<const char*>(from.data()), from.size()));
  if (err == 0) return;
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
