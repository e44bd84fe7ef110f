#pragma once

#include <stdexcept>
#include <string>

#include "dosfs/dos_error.h"

namespace korvax {

// The exit statuses of the command line, one table for every command, with
// the values of BSD's sysexits.h that scripts and mail filters know. A
// script can tell what a command found (1) from trouble around it (64 and
// up). The editor keeps its own statuses: 0, the DOS error number of a
// fatal file error, and the few main gives (no terminal, Escape at the
// installation prompt, an internal error, an ending signal).
inline constexpr int kExitDone = 0;           // done, or nothing found
inline constexpr int kExitFindings = 1;       // findings, a refusal, or partly done: the output says what
inline constexpr int kExitUsage = 64;         // the command line is wrong
inline constexpr int kExitBadGameFile = 65;   // a game file Korvax cannot use as it is
inline constexpr int kExitNoInput = 66;       // no game directory, no PLAYER.DAT, a file missing
inline constexpr int kExitUnavailable = 69;   // a lock held by a live program past the wait; no terminal
inline constexpr int kExitSoftware = 70;      // an internal error
inline constexpr int kExitCannotCreate = 73;  // a file could not be created
inline constexpr int kExitIoError = 74;       // reading or writing failed, standard output included
inline constexpr int kExitNoPermission = 77;  // this user may not read or write a file
inline constexpr int kExitConfiguration = 78; // no game directory configured, or a bad configuration

// Trouble that ends a command before or while it works: no game directory,
// a bad configuration. Its message goes to standard error, its status is
// the run's.
struct CommandTrouble : std::runtime_error {
  CommandTrouble(int status, const std::string& message) : std::runtime_error(message), exitStatus(status) {}
  int exitStatus;
};

// The status of a fatal file error, by its DOS number and what was done.
int ExitStatusOf(const DosError& error);

}  // namespace korvax
