#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/answering_console.h"
#include "cli/commands.h"
#include "session/session.h"

namespace korvax {

// A session for one command: no terminal, every dialog answered with its
// default and kept in `dialogs`, the game directory from --dir, else from
// Korvax.CFG (read, never written: a missing one is no reason to ask here),
// else from KORVAX_DIR, and the paths start-up sets. The game directory
// must hold a PLAYER.DAT.
struct CliSession {
  explicit CliSession(const CommandRun& run);
  AnsweringConsole console;
  Session session;
  std::vector<DialogEvent> dialogs;
};

// A command that cannot do what it was asked (no such record, a refused
// value): its message goes to standard error and the exit status is 1.
struct CommandFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A command line the program does not understand: exit status 64.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Fails unless the record is one of the first `served` records; `doing`
// says what was asked ("change", "repair").
void RequireServedRecord(std::size_t record, std::size_t served, const std::string& doing);

// Commands that change files refuse while Korvax.JNL holds a change that
// was cut off: what it wrote must first be rolled back or kept, which the
// editor asks at its start.
void RequireNoUnfinishedChange();

// The game directory a --dir value names: the host path as given, in the
// program's code page, with a separator at its end.
std::string GamePathFromHost(const std::string& hostDir);
// The same for KORVAX_DIR, whose fault is one of the configuration.
std::string GamePathFromEnvironment(const std::string& hostDir);

}  // namespace korvax
