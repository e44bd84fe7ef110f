#include "platform/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/dos_error.h"

namespace korvax {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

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

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool EntryExists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return ::stat(host.empty() ? "." : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names in the host directory that equal name without regard to case, in
// byte order so that the choice among several is always the same.
std::vector<std::string> MatchingEntries(const std::string& dir, std::string_view name) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return found;
  std::string wanted = FoldCase(name);
  while (const dirent* e = ::readdir(d)) {
    if (FoldCase(e->d_name) == wanted) found.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

std::string ParentOf(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// DOS tells a missing file (2) from a missing directory on the way to it (3).
[[noreturn]] void Fail(const char* operation, const std::string& host, bool writing, int err) {
  int code = DosCodeForErrno(err, writing);
  if (err == ENOENT && !IsDirectory(ParentOf(host))) code = dos::kPathNotFound;
  throw DosError(code, operation, host);
}

int OpenHost(const std::string& host, int flags, const char* operation, bool writing) {
  for (;;) {
    int fd = Host().open(host.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) Fail(operation, host, writing, errno);
  }
}

void CloseHost(int fd, const std::string& host, bool writing) {
  // Linux closes the descriptor even when close is interrupted.
  if (Host().close(fd) != 0 && errno != EINTR) Fail("close", host, writing, errno);
}

// One write of all the bytes; fewer written is a disk write error.
void WriteOnce(int fd, std::string_view bytes, const std::string& host) {
  for (;;) {
    ssize_t n = Host().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("write", host, true, errno);
    if (static_cast<std::size_t>(n) != bytes.size()) throw DosError(dos::kWriteError, "write", host);
    return;
  }
}

ssize_t ReadSome(int fd, void* into, std::size_t count, const std::string& host) {
  for (;;) {
    ssize_t n = Host().read(fd, into, count);
    if (n >= 0) return n;
    if (errno != EINTR) Fail("read", host, false, errno);
  }
}

// A descriptor for one whole-file operation, closed quietly if an error
// leaves the operation early.
class OpenedFile {
 public:
  OpenedFile(std::string_view dosPath, int flags, bool writing)
      : host_(HostPath(dosPath)), writing_(writing), fd_(OpenHost(host_, flags, "open", writing)) {}
  ~OpenedFile() {
    if (fd_ >= 0) Host().close(fd_);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& HostName() const { return host_; }
  void Close() {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    CloseHost(fd, host_, writing_);
  }

 private:
  std::string host_;
  bool writing_;
  int fd_;
};

void WriteFile(std::string_view dosPath, int flags, std::string_view bytes) {
  OpenedFile file(dosPath, flags, true);
  if (!bytes.empty()) WriteOnce(file.Fd(), bytes, file.HostName());
  file.Close();
}

}  // namespace

HostCalls& Host() {
  static HostCalls calls{RealOpen, ::read, ::write, ::close, ::unlink};
  return calls;
}

std::string HostPath(std::string_view dosName) {
  const std::string bytes = ToHostBytes(dosName);
  std::string_view dosPath = bytes;
  std::string host(!dosPath.empty() && IsSeparator(dosPath.front()) ? 1 : 0, '/');
  // Once one component is missing, nothing below it can exist either.
  bool missing = false;
  std::size_t at = 0;
  while (at < dosPath.size()) {
    std::size_t end = at;
    while (end < dosPath.size() && !IsSeparator(dosPath[end])) ++end;
    std::string name(dosPath.substr(at, end - at));
    at = end + 1;
    if (name.empty()) continue;
    if (!missing && name != "." && name != ".." && !EntryExists(JoinHost(host, name))) {
      std::vector<std::string> found = MatchingEntries(host, name);
      if (found.empty()) {
        missing = true;
      } else {
        name = found.front();
      }
    }
    host = JoinHost(host, name);
  }
  if (dosPath.size() > 1 && IsSeparator(dosPath.back())) host += '/';
  return host;
}

bool DosFileExists(std::string_view dosPath) { return EntryExists(HostPath(dosPath)); }

bool DosTryDelete(std::string_view dosPath) { return Host().unlink(HostPath(dosPath).c_str()) == 0; }

void HostDelete(const std::string& hostPath) {
  if (Host().unlink(hostPath.c_str()) != 0 && errno != ENOENT) Fail("delete", hostPath, true, errno);
}

void DosCreateEmpty(std::string_view dosPath) { WriteFile(dosPath, O_WRONLY | O_CREAT | O_TRUNC, ""); }

bool HostCreateExclusive(const std::string& hostPath) {
  int fd = -1;
  for (;;) {
    fd = Host().open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) break;
  }
  if (fd < 0 && errno == EEXIST) {
    // A directory never goes away by waiting for it.
    if (IsDirectory(hostPath)) throw DosError(dos::kAccessDenied, "create", hostPath);
    return false;
  }
  if (fd < 0) Fail("create", hostPath, true, errno);
  CloseHost(fd, hostPath, true);
  return true;
}

void DosWriteNewFile(std::string_view dosPath, std::string_view content) {
  WriteFile(dosPath, O_WRONLY | O_CREAT | O_TRUNC, content);
}

void DosAppend(std::string_view dosPath, std::string_view bytes) {
  WriteFile(dosPath, O_WRONLY | O_APPEND, bytes);
}

std::string DosReadHead(std::string_view dosPath, std::size_t maxBytes) {
  OpenedFile file(dosPath, O_RDONLY, false);
  std::string head(maxBytes, '\0');
  std::size_t got = 0;
  while (got < maxBytes) {
    ssize_t n = ReadSome(file.Fd(), head.data() + got, maxBytes - got, file.HostName());
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  head.resize(got);
  file.Close();
  return head;
}

std::vector<std::string> HostCaseVariants(std::string_view dosPath) {
  std::size_t sep = dosPath.find_last_of("\\/");
  std::string name = ToHostBytes(sep == std::string_view::npos ? dosPath : dosPath.substr(sep + 1));
  std::vector<std::string> variants;
  if (name.empty()) return variants;
  std::string dir = sep == std::string_view::npos ? "" : HostPath(dosPath.substr(0, sep + 1));
  for (const std::string& entry : MatchingEntries(dir, name)) {
    std::string host = JoinHost(dir, entry);
    if (!IsDirectory(host)) variants.push_back(host);
  }
  return variants;
}

DosListing DosListDirectory(std::string_view dosDir) {
  std::string host = dosDir.empty() ? std::string(".") : HostPath(dosDir);
  DosListing listing;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) Fail("open", host, false, errno);
  if (!S_ISDIR(st.st_mode)) throw DosError(dos::kPathNotFound, "open", host);
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  DIR* d = ::opendir(host.c_str());
  if (d == nullptr) Fail("open", host, false, errno);
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DosDirEntry entry{name};
    if (::stat(JoinHost(host, name).c_str(), &st) == 0) {
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.modified = st.st_mtime;
      entry.directory = S_ISDIR(st.st_mode);
    }
    listing.entries.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
  return listing;
}

RecordFile::RecordFile(std::string_view dosPath, std::size_t recordSize)
    : host_(HostPath(dosPath)), recordSize_(recordSize), fd_(OpenHost(host_, O_RDWR, "open", true)) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) Host().close(fd_);
}

std::uint32_t RecordFile::RecordCount() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("read", host_, false, errno);
  auto records = static_cast<std::uint64_t>(st.st_size) / recordSize_;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(records, std::numeric_limits<std::uint32_t>::max()));
}

void RecordFile::Seek(std::uint32_t record, const char* operation) {
  auto offset = static_cast<off_t>(record) * static_cast<off_t>(recordSize_);
  if (::lseek(fd_, offset, SEEK_SET) < 0) Fail(operation, host_, false, errno);
}

void RecordFile::Read(std::uint32_t record, std::span<std::uint8_t> into) {
  if (record >= RecordCount()) throw DosError(dos::kReadError, "read", host_);
  Seek(record, "read");
  ssize_t n = ReadSome(fd_, into.data(), into.size(), host_);
  if (static_cast<std::size_t>(n) != into.size()) throw DosError(dos::kReadError, "read", host_);
}

void RecordFile::Write(std::uint32_t record, std::span<const std::uint8_t> from) {
  if (record > RecordCount()) throw DosError(dos::kReadError, "write", host_);
  Seek(record, "write");
  WriteOnce(fd_, std::string_view(reinterpret_cast<const char*>(from.data()), from.size()), host_);
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  CloseHost(fd, host_, true);
}

}  // namespace korvax
