#pragma once

#include <stdexcept>
#include <string>

namespace korvax {

// DOS error numbers the program reports; they are also its exit status.
namespace dos {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
}  // namespace dos

// A fatal failure of a file operation: the DOS error number, what was being
// done (a verb: "open", "read", "write", "close", "create", "delete", "find",
// "list"), and the host path of the file or directory.
class DosError : public std::runtime_error {
 public:
  DosError(int code, std::string operation, std::string hostPath);
  // A failure found before any file operation, told in the caller's words;
  // the report still starts with the number. No operation, no host path.
  DosError(int code, const std::string& explanation);

  int Code() const { return code_; }
  const std::string& Operation() const { return operation_; }
  const std::string& HostPath() const { return hostPath_; }

 private:
  int code_;
  std::string operation_;
  std::string hostPath_;
};

// "file not found", "access denied", ... for the report on standard error.
std::string DosErrorText(int code);

// The DOS number for a failed host call: errno of the call, and whether the
// call read or wrote (a short read or write has no errno of its own).
int DosCodeForErrno(int err, bool writing);

}  // namespace korvax
