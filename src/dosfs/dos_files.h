#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "dosfs/directory_listing.h"
#include "dosfs/file_stamp.h"
#include "dosfs/host_paths.h"

namespace korvax {

// Whole files, named as DOS names them and mapped to the host as HostPath
// maps them. Every failure raises DosError with the DOS error number and
// the host path. Only "no such entry" means that something is missing: any
// other failure of a test, a listing or a lookup is an error, never taken for
// absence. Files that are appended to or hold records are changed in place
// (the game may hold them open); a file the game reads whole is written by a
// new name and put in place in one step, so it is never seen half-written.

// The file's stamp; none when the host cannot look at it (a missing file is
// no error here).
std::optional<FileStamp> DosFileStamp(std::string_view dosPath);

// Deletes the file; false when the host refused.
bool DosTryDelete(std::string_view dosPath);
// Deletes one host file by its host name, raising DosError on failure; a file
// that is already gone is no failure.
void HostDelete(const std::string& hostPath);

// The name beside a host file (a lock) that this process alone moves it to:
// its name, a dot, this process's number and an X, as a lock's name ends.
std::string HostAsideName(const std::string& hostPath);
// Gives a host file another name in its directory, replacing any file of
// that name: true when moved, false when it was gone already, none (errno
// set) when the host refused.
std::optional<bool> HostMoveAside(const std::string& hostPath, const std::string& aside);
// Gives a file moved aside its name back. A file that has taken the name
// meanwhile is swapped out for it, in one step, and removed: the name stays
// the moved file's, whoever made the other. (A host that cannot swap names
// keeps the other file.)
void HostPutBack(const std::string& aside, const std::string& hostPath);

// Creates an empty file at a host path only if no entry of that exact name
// exists; false when a file does. A directory of that name is an error. A
// file that was created but could not be closed is deleted again before the
// error is raised.
bool HostCreateExclusive(const std::string& hostPath);
// The same, but none, with nothing raised, when the directory it goes in is
// not there.
std::optional<bool> HostTryCreateExclusive(const std::string& hostPath);

// Writes content to a new file beside the named one, forces it to disk and
// only then gives it the name. With replace, a file of that name is replaced
// (a link in its place is replaced, never followed) and the new file keeps
// its mode; without, none is ever overwritten: false, with nothing changed,
// when one exists. On failure the new file is removed and the named one is
// as before.
bool DosPutWholeFile(std::string_view dosPath, std::string_view content, bool replace);
// The new file, while it is written, is named as the target with this
// suffix, this process's number and a count, created exclusively.
inline constexpr std::string_view kNewFileSuffix = ".korvax-new";
// Removes the new files in the directory that a run which ended before it
// was done left behind (those of a live writer stay), and any link under
// such a name.
void RemoveLeftTemporaries(std::string_view dosDir);

// Appends bytes at the end of the file, creating it when missing (one open,
// never truncating, never through a link), and closes it; with sync the
// bytes are forced to the disk first. Bytes that could not all be written
// are taken off again, so the file ends as it did before or with all of
// them. Anything but a regular file is refused.
void DosAppend(std::string_view dosPath, std::string_view bytes, bool sync = false);

// Gives the file at `from` the name `to` unless an entry of that name
// exists (false, nothing changed). Both names are in one file system.
bool DosMoveNoReplace(std::string_view from, const HostFile& to);

// A file that Korvax alone names, in a directory found as HostPath finds it:
// its own name is taken as it stands and never matched against the
// directory, which may hold a great many (the undo images), so no listing
// is made to find it. With the same checks as the DOS path functions.
HostFile ExactFile(std::string_view dosPath);
bool HostFileExists(const HostFile& file);
int HostWriteProblem(const HostFile& file);

// Removes the directory when it is empty; one that is not, or not there, stays
// as it is.
void DosRemoveEmptyDirectory(std::string_view dosPath);
// The current directory as the host names it.
std::string DosCurrentDirectory();

// Why the entry is no regular file to write ("it is a symbolic link",
// kIsDirectory, ...); none for a regular file or no entry at all.
std::optional<std::string> DosNotRegular(std::string_view dosPath);
inline constexpr std::string_view kIsDirectory = "it is a directory";

// The names in the directory ("" is the current one), as the host spells
// them and in no order; none when it is missing.
std::vector<std::string> DosListNames(std::string_view dosDir);

// Asked by a writer at the last moment before its bytes go: false, and the
// write is not made.
using LastLook = std::function<bool()>;

// The same in steps, for an access that looks at its lock once more right
// before the write. Close() reports a failed close; the destructor closes
// quietly when an error or a lock given up left the file open.
class AppendFile {
 public:
  explicit AppendFile(HostFile file);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Where the bytes went: the size the file had before them; none when
  // lastLook said no and nothing was written. With sync the bytes are forced
  // to the disk.
  std::optional<std::uint64_t> Append(std::string_view bytes, bool sync = false, const LastLook& lastLook = {});
  void Close();

 private:
  std::string host_;
  int fd_ = -1;
};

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
  // Its size now, and count bytes from offset (fewer at the end).
  std::uint64_t Size();
  std::string ReadAt(std::uint64_t offset, std::size_t count);
  void Close();

 private:
  std::string host_;
  int fd_ = -1;
};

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
// its bytes, and cutting it back to a length.
std::uint64_t DosFileSize(std::string_view dosPath);
std::string DosReadFile(std::string_view dosPath);
void DosTruncate(std::string_view dosPath, std::uint64_t length);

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

// Every entry of the directory (a DOS path mapped as HostPath does; "" is
// the current directory), in byte order of the names; changes nothing.
DirectoryListing DosListDirectory(std::string_view dosDir);

}  // namespace korvax
