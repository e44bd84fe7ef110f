#include "cli/cli_session.h"

#include <ostream>

#include "cli/output_text.h"
#include "playerdb/change_journal.h"
#include "playerdb/configuration.h"
#include "playerdb/game_files.h"
#include "playerdb/record_access.h"
#include "playerdb/store_move.h"
#include "platform/cp437.h"

namespace korvax {

CliSession::CliSession(const std::optional<std::string>& gamePath) : session(console) {
  session.DialogLog = &dialogs;
  session.TranslationOn = true;
  if (gamePath) {
    session.GamePath = *gamePath;
  } else if (FileExists(kConfigFile)) {
    session.GamePath = ReadConfiguredGamePath();
  } else {
    throw CommandFailure("no Korvax.CFG in this directory: give the game directory with --dir DIR, or start the "
                         "editor once here to be asked for it");
  }
  BuildGamePaths(session);
  store.emplace(GameFilePath(session, ""));
  session.Store = &*store;
}

void RequireServedRecord(std::size_t record, std::size_t served, const std::string& doing) {
  if (record < served) return;
  std::string records = served == 0 ? "PLAYER.DAT holds no records"
                                    : "the records are numbered 0 to " + std::to_string(served - 1);
  throw CommandFailure("no record " + std::to_string(record) + " to " + doing + ": " + records);
}

void OpenStoreToRead(CliSession& cli, std::ostream& err, std::int64_t now) {
  for (const std::string& notice : OpenChangeStore(*cli.store, now)) err << "korvax: " << notice << '\n';
}

void OpenStoreForChange(CliSession& cli, std::ostream& err, std::int64_t now) {
  OpenStoreToRead(cli, err, now);
  const JournalSettlement journal = SettleJournal(cli.session, now, true);
  for (const std::string& notice : journal.notices) err << "korvax: " << notice << '\n';
  if (journal.kind == JournalSettlement::Kind::Live) {
    throw CommandFailure(LiveChangeText(journal.live) + ". Nothing changed.");
  }
  if (journal.kind == JournalSettlement::Kind::CutOff) {
    LeaveCutOff(cli.session);
    const std::string what =
        journal.cutOff.words.empty() ? GlyphsUtf8(journal.cutOff.description) : journal.cutOffWords;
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
    if (!byte || *byte == 0) throw UsageError(refusal);
    bytes += static_cast<char>(*byte);
  }
  if (!bytes.empty() && bytes.back() != '/' && bytes.back() != '\\') bytes += '/';
  return bytes;
}

}  // namespace korvax
