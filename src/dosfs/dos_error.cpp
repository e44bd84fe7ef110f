/*
 * Builds the exception for a failed file operation and maps host errno values to the DOS numbers
 * it carries. Both constructors start the message with the number and its DosErrorText wording.
 */
#include "dosfs/dos_error.h"

#include <cerrno>

namespace korvax {

// The base class is initialized before the members, so the message is built while operation and
// hostPath still hold their text; only then are they moved.
DosError::DosError(int code, std::string operation, std::string hostPath)
    : std::runtime_error("I/O error " + std::to_string(code) + " (" + DosErrorText(code) + ") trying to " +
                         operation + " " + hostPath),
      code_(code),
      operation_(std::move(operation)),
      hostPath_(std::move(hostPath)) {}

DosError::DosError(int code, const std::string& explanation)
    : std::runtime_error("I/O error " + std::to_string(code) + " (" + DosErrorText(code) + "): " + explanation),
      code_(code) {}

std::string DosErrorText(int code) {
  switch (code) {
    case dos::kFileNotFound: return "file not found";
    case dos::kPathNotFound: return "path not found";
    case dos::kTooManyOpenFiles: return "too many open files";
    case dos::kAccessDenied: return "access denied";
    case dos::kReadError: return "read past the end or disk read error";
    case dos::kWriteError: return "disk write error";
    default: return "I/O failure";
  }
}

int DosCodeForErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return dos::kFileNotFound;
    case ENOTDIR: return dos::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return dos::kAccessDenied;
    case EMFILE:
    case ENFILE: return dos::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos::kWriteError;
    // Only here does the direction count: EIO gives 101 for a write and 100 for a read, while
    // ENOSPC gives 101 either way.
    default: return writing ? dos::kWriteError : dos::kReadError;
  }
}

}  // namespace korvax
