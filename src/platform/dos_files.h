#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace korvax {

// The program names files as DOS did: "\" (or "/") separates components, and
// game directories are typed and upper-cased in DOS fashion. Here each path
// is mapped to the host: every component that does not exist with exactly the
// given spelling is matched against the directory without regard to case, so
// /SRV/BBS/LORD\PLAYER.DAT finds /srv/bbs/lord/player.dat. A component that
// matches nothing keeps the spelling the program gave, which is how new files
// are named. Bytes above 127 are code page 437 letters and are written in
// their UTF-8 form on the host.
//
// This is the only module that makes host file system calls. Every failure
// raises DosError with the DOS error number and the host path. Files are
// always changed in place, never replaced by a new file: the game may hold
// them open.

std::string HostPath(std::string_view dosPath);

// True when an entry of that name exists, directories included.
bool DosFileExists(std::string_view dosPath);

// Deletes the file; false when the host refused.
bool DosTryDelete(std::string_view dosPath);
// Deletes one host file by its host name, raising DosError on failure; a file
// that is already gone is no failure.
void HostDelete(const std::string& hostPath);

// Creates the file empty (truncating what was there) and closes it.
void DosCreateEmpty(std::string_view dosPath);
// Creates an empty file at a host path only if no entry of that exact name
// exists; false when a file does. A directory of that name is an error.
bool HostCreateExclusive(const std::string& hostPath);
// Replaces the file's content (creating it when missing) and closes it.
void DosWriteNewFile(std::string_view dosPath, std::string_view content);
// Appends bytes at the end of an existing file, in one write, and closes it.
void DosAppend(std::string_view dosPath, std::string_view bytes);
// The first bytes of a file (at most maxBytes).
std::string DosReadHead(std::string_view dosPath, std::size_t maxBytes);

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
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Whole records only; trailing bytes do not count.
  std::uint32_t RecordCount();
  // A record at or past the end is a read past the end (DOS error 100).
  void Read(std::uint32_t record, std::span<std::uint8_t> into);
  // Overwrites a record or adds the one just past the end; a record further
  // out would leave a gap of garbage records and is refused (error 100).
  void Write(std::uint32_t record, std::span<const std::uint8_t> from);
  void Close();
  const std::string& HostName() const { return host_; }

 private:
  void Seek(std::uint32_t record, const char* operation);

  std::string host_;
  std::size_t recordSize_;
  int fd_ = -1;
};

// The host calls, replaceable so tests can make any of them fail.
struct HostCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, std::size_t count);
  ssize_t (*write)(int fd, const void* buf, std::size_t count);
  int (*close)(int fd);
  int (*unlink)(const char* path);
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
