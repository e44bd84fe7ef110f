/*
 * Prepares what a command works on: it picks the game directory, makes sure a player file is
 * there, and ties the change store and the list of dialogs to the session. The constructor only
 * sets the store up; a command then opens it through one of two functions, for reading or for
 * changing, and the second starts with the first. The path helpers turn a host directory name into
 * the program's code page before it is used.
 */
#include "cli/cli_session.h"

#include <ostream>

#include "cli/exit_status.h"
#include "codepage/cp437.h"
#include "dosfs/dos_error.h"
#include "playerdb/change_journal.h"
#include "playerdb/configuration.h"
#include "playerdb/game_files.h"
#include "playerdb/game_snapshot.h"
#include "playerdb/record_access.h"
#include "playerdb/store_move.h"
#include "session/text.h"

namespace korvax {

namespace {

// A game directory that is missing, or holds no PLAYER.DAT, is reported as
// such before a command reads anything, naming where the path came from.
void RequireGameDirectory(const Session& s, std::string_view source) {
  const std::string directory = DirectoryOf(s.Paths.Player());
  // An empty directory part is the current directory, shown as "." so that the message does not
  // name nothing.
  const std::string shown = GlyphsUtf8(directory.empty() ? std::string(".") : directory);
  DirectoryListing listing;
  try {
    listing = ListDirectory(directory);
  } catch (const DosError& e) {
    // Only a missing file or path is put into words here; other errors, such as denied access, go
    // on with their own code.
    if (e.Code() != dos::kFileNotFound && e.Code() != dos::kPathNotFound) throw;
    throw CommandTrouble(kExitNoInput,
                         "the game directory " + shown + ", from " + std::string(source) + ", does not exist");
  }
  const std::string wanted = UpperCase(FileNameOf(s.Paths.Player()));
  for (const DirectoryEntry& e : listing.entries) {
    // Both names are compared in upper case, so player.dat is found as PLAYER.DAT. The first entry
    // that matches decides, and a directory of that name is refused.
    if (UpperCase(e.name) != wanted) continue;
    if (!e.directory) return;
    throw CommandTrouble(kExitBadGameFile, GlyphsUtf8(directory) + e.name + " is a directory, not the game's player file");
  }
  throw CommandTrouble(kExitNoInput, "the game directory " + shown + ", from " + std::string(source) +
                                         ", holds no PLAYER.DAT");
}

}  // namespace

// The session keeps pointers to dialogs and store, which are members of this object, so a
// CliSession must stay where it was built.
CliSession::CliSession(const CommandRun& run) : session(console) {
  session.DialogLog = &dialogs;
  session.TranslationOn = true;
  // Changed along with the branch taken below, so that a complaint about the directory names where
  // the path came from.
  std::string_view source = "--dir";
  if (run.gamePath) {
    UseGameDirectory(session, *run.gamePath);
  } else if (FileExists(file_name::Config)) {
    UseGameDirectory(session, ReadConfiguredGamePath());
    source = file_name::Config;
  } else if (run.korvaxDir) {
    UseGameDirectory(session, GamePathFromEnvironment(*run.korvaxDir));
    source = "KORVAX_DIR";
  } else {
    throw CommandTrouble(kExitConfiguration,
                         "no game directory: give it with --dir DIR or in KORVAX_DIR, or start the editor here "
                         "once to be asked for it and keep it in Korvax.CFG");
  }
  RequireGameDirectory(session, source);
  // Set up only once the directory has passed the check, so a wrong path ends the command before
  // there is a store for it.
  store.emplace(session.Paths.File(""));
  session.Store = &*store;
}

void RequireServedRecord(std::size_t record, std::size_t served, const std::string& doing) {
  if (record < served) return;
  // The count is unsigned and served - 1 would wrap round at 0, hence the separate words for an
  // empty file. With 3 records served, record 3 is refused and the text says "0 to 2".
  std::string records = served == 0 ? "PLAYER.DAT holds no records"
                                    : "the records are numbered 0 to " + std::to_string(served - 1);
  throw CommandFailure("no record " + std::to_string(record) + " to " + doing + ": " + records);
}

void OpenStoreToRead(CliSession& cli, std::ostream& err, std::int64_t now) {
  for (const std::string& notice : OpenChangeStore(*cli.store, now)) err << "korvax: " << notice << '\n';
}

void OpenStoreForChange(CliSession& cli, std::ostream& err, std::int64_t now) {
  OpenStoreToRead(cli, err, now);
  // Settling comes before the test for writing, so a change in progress or cut off is reported
  // ahead of a store that cannot be written.
  const JournalSettlement journal = SettleJournal(cli.session, now, true);
  for (const std::string& notice : journal.notices) err << "korvax: " << notice << '\n';
  if (journal.kind == JournalSettlement::Kind::Live) {
    throw ChangeInProgress(LiveChangeText(journal.live) + ". Nothing changed.");
  }
  if (journal.kind == JournalSettlement::Kind::CutOff) {
    LeaveCutOff(cli.session);
    const std::string what = journal.cutOff.LastWordsUtf8();
    throw CommandFailure("Korvax.JNL holds a change that was cut off before it was finished (" + what + "); start the editor on this game to roll it back or keep it, then run this again. "
                         "Nothing changed.");
  }
  if (std::optional<ChangeStore::Problem> problem = cli.store->WriteProblem()) {
    throw StoreUnwritable(problem->text, problem->dosCode);
  }
}

std::string GamePathFromHost(const std::string& hostDir) {
  const std::string refusal = "--dir: Korvax cannot use the directory name " + hostDir;
  std::optional<std::u32string> text = DecodeUtf8(hostDir);
  if (!text) throw UsageError(refusal);
  std::string bytes;
  for (char32_t u : *text) {
    std::optional<std::uint8_t> byte = UnicodeToCp437(u);
    // A character outside code page 437, or a NUL, refuses the whole name; a substitute byte would
    // name a different directory.
    if (!byte || *byte == 0) throw UsageError(refusal);
    bytes += static_cast<char>(*byte);
  }
  // Either kind of separator at the end will do: /games/lord becomes /games/lord/, /games/lord/
  // stays as it is, and an empty name stays empty.
  if (!bytes.empty() && bytes.back() != '/' && bytes.back() != '\\') bytes += '/';
  return bytes;
}

std::string GamePathFromEnvironment(const std::string& hostDir) {
  try {
    return GamePathFromHost(hostDir);
  } catch (const UsageError&) {
    // Thrown anew because the caught error names --dir and would end the run as a usage error,
    // though nothing on the command line was wrong.
    throw CommandTrouble(kExitConfiguration, "KORVAX_DIR: Korvax cannot use the directory name " + hostDir);
  }
}

}  // namespace korvax
