#include "cli/cli_session.h"

#include "cli/output_text.h"
#include "playerdb/change_journal.h"
#include "playerdb/configuration.h"
#include "playerdb/game_files.h"
#include "playerdb/record_access.h"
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
}

void RequireServedRecord(std::size_t record, std::size_t served, const std::string& doing) {
  if (record < served) return;
  std::string records = served == 0 ? "PLAYER.DAT holds no records"
                                    : "the records are numbered 0 to " + std::to_string(served - 1);
  throw CommandFailure("no record " + std::to_string(record) + " to " + doing + ": " + records);
}

void RequireNoUnfinishedChange() {
  if (!FileExists(JournalFile())) return;
  const std::vector<JournalChange> changes = ParseJournal(ReadWholeFile(JournalFile()));
  const std::string what = changes.empty() ? std::string() : " (" + GlyphsUtf8(changes.front().description) + ")";
  throw CommandFailure("Korvax.JNL holds a change that was cut off before it was finished" + what +
                       "; start the editor here to roll it back or keep it, then run this again. Nothing changed.");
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
