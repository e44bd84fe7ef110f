#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvax {

// What the file modules of dosfs share in their use of the host calls,
// and nothing outside dosfs includes: the failure reporting and the
// loops that open, read, write and close a host file whatever the host
// interrupts.

// "No such entry" on the way to a name or at it: the only errors that mean
// something is missing.
bool IsMissing(int err);
// The directory of a host path: "" for a bare name, "/" for the root.
std::string ParentOf(const std::string& host);

// Raises the DosError for the errno of an operation on a host path. DOS
// tells a missing file (2) from a missing directory on the way to it (3).
[[noreturn]] void Fail(const char* operation, const std::string& host, bool writing, int err);
// The refusal of an entry that is not a regular file (a pipe, a device, a
// directory) where a file is read or written.
[[noreturn]] void FailNotRegular(const std::string& host);

// Whether the entry itself (a link is not followed) is there; any failure
// but a missing entry raises.
bool EntryExists(const std::string& host);

// Opens a host file, raising the error for reported (host by default).
int OpenHost(const std::string& host, int flags, const char* operation, bool writing,
             const std::string& reported);
int OpenHost(const std::string& host, int flags, const char* operation, bool writing);

// Closes the descriptor; false with err set when the host reports a failure.
bool CloseQuietly(int fd, int& err);
void CloseHost(int fd, const std::string& host, bool writing);

// A write that makes no progress and gives no reason.
inline constexpr int kStalled = -1;

// All the bytes, however many calls the host takes for them: 0, or the
// errno (kStalled) of the call that failed.
int WriteAll(int fd, std::string_view bytes);
[[noreturn]] void FailWrite(int err, const std::string& host);

// As many of count bytes as the file still holds.
std::size_t ReadFully(int fd, void* into, std::size_t count, const std::string& host);
// As many of count bytes from offset on as the file holds.
std::string ReadAt(int fd, std::uint64_t offset, std::size_t count, const std::string& host);

// Forces what was written to the descriptor to the disk: 0, or the errno.
// A file system without fsync (EINVAL) keeps the data all the same, and an
// interrupted sync has written what it could.
int SyncError(int fd);

// An OS lock of the whole file, of the given type (F_RDLCK, F_WRLCK).
struct flock WholeFile(short type);

}  // namespace korvax
