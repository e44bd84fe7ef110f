#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/answering_console.h"
#include "cli/commands.h"
#include "playerdb/change_store.h"
#include "session/session.h"

namespace korvax {

// A session for one command: no terminal, every dialog answered with its
// default and kept in `dialogs`, the game directory from --dir, else from
// Korvax.CFG (read, never written: a missing one is no reason to ask here),
// else from KORVAX_DIR, the paths start-up sets, and the game's change
// store. The game directory must hold a PLAYER.DAT.
struct CliSession {
  explicit CliSession(const CommandRun& run);
  AnsweringConsole console;
  Session session;
  std::vector<DialogEvent> dialogs;
  std::optional<ChangeStore> store;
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

// The store of a command that only reads it: an older one of the start
// directory is moved in first, and said so on err.
void OpenStoreToRead(CliSession& cli, std::ostream& err, std::int64_t now);
// The store of a command that changes files, opened as above, with a
// journal left in it settled where that needs no question (said on err).
// The command refuses, changing nothing, while another Korvax's change is
// in progress after waiting a little (ChangeInProgress), while a change cut
// off earlier waits to be rolled back or kept, which the editor asks at its
// start (CommandFailure), and when the store cannot be written
// (StoreUnwritable).
void OpenStoreForChange(CliSession& cli, std::ostream& err, std::int64_t now);

// The game directory a --dir value names: the host path as given, in the
// program's code page, with a separator at its end.
std::string GamePathFromHost(const std::string& hostDir);
// The same for KORVAX_DIR, whose fault is one of the configuration.
std::string GamePathFromEnvironment(const std::string& hostDir);

}  // namespace korvax
