/*
 * Maps a DOS file error to an exit status by its code, looking at the operation only for the
 * remaining codes.
 */
#include "cli/exit_status.h"

namespace korvax {

int ExitStatusOf(const DosError& error) {
  switch (error.Code()) {
    case dos::kFileNotFound:
    case dos::kPathNotFound: return kExitNoInput;
    case dos::kAccessDenied: return kExitNoPermission;
    default: return error.Operation() == "create" ? kExitCannotCreate : kExitIoError;
  }
}

}  // namespace korvax
