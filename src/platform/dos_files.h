#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "platform/file_stamp.h"

namespace korvax {

// The program names files as DOS did: "\" (or "/") separates components, and
// game directories are typed and upper-cased in DOS fashion. Here each path
// is mapped to the host: every component that does not exist with exactly the
// given spelling is matched against the directory without regard to case, so
// /SRV/BBS/LORD\PLAYER.DAT finds /srv/bbs/lord/player.dat. The directories
// of an absolute path are looked up once and remembered until the host says
// one is no longer there; a file's own name is looked up on every access, as
// the game may create it in any case at any time. A component that
// matches nothing keeps the spelling the program gave, which is how new files
// are named. Bytes above 127 are code page 437 letters and are written in
// their UTF-8 form on the host, except in a component that is UTF-8 already
// and exists on the host so (exactly, or else without regard to case): that
// is the host's own name, a game directory configured in the host's
// spelling, and its bytes are kept.
//
// This is the only module that makes host file system calls, all of them
// through Host(). Every failure raises DosError with the DOS error number and
// the host path. Only "no such entry" means that something is missing: any
// other failure of a test, a listing or a lookup is an error, never taken for
// absence. Files that are appended to or hold records are changed in place
// (the game may hold them open); a file the game reads whole is written by a
// new name and put in place in one step, so it is never seen half-written.

std::string HostPath(std::string_view dosPath);

// True when an entry of that name exists, directories included; false only
// when there is none.
bool DosFileExists(std::string_view dosPath);

// True when the path is UTF-8 text with at least one character beyond ASCII
// ("\" read as "/") and names an existing host directory exactly as it
// stands: such a path is the host's own spelling and must not be changed.
bool NamesHostDirectoryVerbatim(std::string_view path);

// The file's stamp; none when the host cannot look at it (a missing file is
// no error here).
std::optional<FileStamp> DosFileStamp(std::string_view dosPath);

// Deletes the file; false when the host refused.
bool DosTryDelete(std::string_view dosPath);
// Deletes one host file by its host name, raising DosError on failure; a file
// that is already gone is no failure.
void HostDelete(const std::string& hostPath);

// Creates an empty file at a host path only if no entry of that exact name
// exists; false when a file does. A directory of that name is an error. A
// file that was created but could not be closed is deleted again before the
// error is raised.
bool HostCreateExclusive(const std::string& hostPath);
// The same, but none, with nothing raised, when the directory it goes in is
// not there.
std::optional<bool> HostTryCreateExclusive(const std::string& hostPath);

// A file by the host name it was found under, for an access that has just
// looked at its directory (as taking a lock does) and need not look again.
struct HostFile {
  std::string path;
};

// Writes content to a new file beside the named one, forces it to disk and
// only then gives it the name. With replace, a file of that name is replaced;
// without, none is ever overwritten: false, with nothing changed, when one
// exists. On failure the new file is removed and the named one is as before.
bool DosPutWholeFile(std::string_view dosPath, std::string_view content, bool replace);
// The suffix of the new file while it is written.
inline constexpr std::string_view kNewFileSuffix = ".korvax-new";

// Appends bytes at the end of the file, creating it when missing (one open,
// never truncating), and closes it. Bytes that could not all be written are
// taken off again, so the file ends as it did before or with all of them.
void DosAppend(std::string_view dosPath, std::string_view bytes);

// Makes the directory unless an entry of that name exists already.
void DosMakeDirectory(std::string_view dosPath);

// A file opened for reading only; it must exist. Close() reports a failed
// close; the destructor closes quietly when an error left the file open.
class InputFile {
 public:
  explicit InputFile(std::string_view dosPath);
  explicit InputFile(HostFile file);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The file from its start: at most maxBytes, or all of it.
  std::string Read(std::optional<std::size_t> maxBytes);
  void Close();

 private:
  std::string host_;
  int fd_ = -1;
};

// Where a DOS path puts its file on the host: the directory, resolved as
// HostPath resolves it ("" for the current one), and the name the program
// gave, in host bytes and not yet matched against the directory; dosDir is
// the directory as the program named it.
struct HostPlace {
  std::string dir;
  std::string name;
  std::string dosDir;
};
HostPlace HostPlaceOf(std::string_view dosPath);
// The names in the place's directory, sorted; none when it is missing. A
// directory remembered from before that is gone is looked up afresh, once,
// and the place follows it.
std::vector<std::string> ListHostPlace(HostPlace& place);
// The host name that HostPath gives a file of that DOS name in the directory
// of the listing: spelled as the listing has it, else as given.
std::string HostNameIn(const std::vector<std::string>& listing, std::string_view dosName);
std::string JoinHostPath(const std::string& dir, const std::string& name);
// The names of the listing equal to name without regard to case, in order.
std::vector<std::string> CaseMatches(const std::vector<std::string>& listing, std::string_view name);

// What tells one file from another that later took its name: the same entry
// keeps its device, inode, times and size while nobody touches it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t changedNs = 0;
  std::int64_t modifiedNs = 0;
  off_t size = 0;
  bool directory = false;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the entry itself (a link is not followed); none when it
// does not exist.
std::optional<FileIdentity> HostIdentity(const std::string& hostPath);

// Whole files, for the change journal: the size of an existing file, all
// its bytes, cutting it back to a length, and forcing what was written to
// the disk (the file and the directory entry that names it).
std::uint64_t DosFileSize(std::string_view dosPath);
std::string DosReadFile(std::string_view dosPath);
void DosTruncate(std::string_view dosPath, std::uint64_t length);
void DosSync(std::string_view dosPath);

// Whether a change could write or delete the file, asked before it starts:
// 0 when the host would let it, else the DOS error the attempt would meet.
// Writing an existing file needs the file writable; creating a missing one
// needs its directory writable. Deleting needs both, as DOS never deletes a
// read-only file; a missing file needs nothing.
int DosWriteProblem(std::string_view dosPath);
int DosRemoveProblem(std::string_view dosPath);

// Host paths of the files (not directories) beside the named one whose names
// equal its name without regard to case, the exact spelling included.
std::vector<std::string> HostCaseVariants(std::string_view dosPath);

// One entry of a host directory: its name as the host spells it, its size
// in bytes, its last change in seconds since 1970, and whether it is a
// directory. device and inode tell two spellings of one directory apart
// from two directories.
struct DosDirEntry {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool directory = false;
};
struct DosListing {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::vector<DosDirEntry> entries;
};
// Every entry of the directory (a DOS path mapped as HostPath does; "" is
// the current directory), in byte order of the names; changes nothing.
DosListing DosListDirectory(std::string_view dosDir);

// A file of fixed-size records, opened for reading and writing; it must exist.
// Close() reports a failed close; the destructor closes quietly when an error
// left the file open.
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
  void Write(std::uint32_t record, std::span<const std::uint8_t> from);
  // The same for a whole record just read through this file and unchanged
  // since (the caller holds its lock): current is what a failed write puts
  // back, so it need not be read again.
  void Write(std::uint32_t record, std::span<const std::uint8_t> from, std::span<const std::uint8_t> current);
  void Close();
  const std::string& HostName() const { return host_; }

 private:
  off_t Size();
  void Seek(off_t offset, const char* operation);
  void WriteOver(off_t offset, std::span<const std::uint8_t> from, std::string_view old);

  std::string host_;
  std::size_t recordSize_;
  int fd_ = -1;
};

// The host calls, replaceable so tests can make any of them fail. A
// directory is listed in one call: the names of its entries without "." and
// "..", or -1 with errno set.
struct HostCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, std::size_t count);
  ssize_t (*write)(int fd, const void* buf, std::size_t count);
  int (*close)(int fd);
  int (*unlink)(const char* path);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*fstat)(int fd, struct stat* st);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*listDirectory)(const char* path, std::vector<std::string>& names);
  int (*rename)(const char* from, const char* to);
  int (*link)(const char* existing, const char* newName);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*access)(const char* path, int mode);
  int (*mkdir)(const char* path, mode_t mode);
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
