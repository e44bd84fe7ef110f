#include "app/run.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "dosfs/dos_error.h"
#include "editor/main_screen.h"
#include "items/operator_change.h"
#include "marriage/npc_files.h"
#include "playerdb/change_journal.h"
#include "playerdb/change_log.h"
#include "playerdb/configuration.h"
#include "playerdb/game_files.h"
#include "playerdb/record_access.h"
#include "playerdb/store_move.h"
#include "session/text.h"
#include "validate/health_check.h"

namespace korvax {
namespace {

// The session's store is the run's: it goes with the run.
class StoreOfRun {
 public:
  explicit StoreOfRun(Session& s) : s_(s), store_(s.Paths.File("")), outer_(s.Store) { s.Store = &store_; }
  ~StoreOfRun() { s_.Store = outer_; }
  StoreOfRun(const StoreOfRun&) = delete;
  StoreOfRun& operator=(const StoreOfRun&) = delete;

 private:
  Session& s_;
  ChangeStore store_;
  ChangeStore* outer_;
};

// PLAYER.DAT files of more than 255 records hold players the program cannot
// reach: record numbers are 8 bits wide. Say so once, before editing starts.
void WarnAboutUnreachableRecords(Session& s) {
  std::uint16_t count = RecordsInFile(s);
  if (count <= kMaxRecords) return;
  ShowMessage(s, " Korvax Notice: ",
              "PLAYER.DAT holds " + GroupedNumber(count) + " records.|Only the first 255 can be edited; " +
                  "paging stays within them.");
}

// A game directory that is not there would first show as a failure to
// create PLAYER.DAT's lock file; say instead what is missing and where the
// path came from, as it is written there. A path without a separator names
// the current directory or a drive, and is left to the first record load.
// source says where the directory came from: Korvax.CFG or --dir; written,
// how it is written there.
void RefuseMissingGameDirectory(const Session& s, std::string_view source, std::string_view written) {
  const std::size_t end = s.Paths.Directory().find_last_of("\\/");
  if (end == std::string::npos) return;
  if (FileExists(s.Paths.Directory().substr(0, end + 1))) return;
  // Upper-casing keeps every character in its place.
  const std::string directory(written.substr(0, end + 1));
  throw DosError(dos::kPathNotFound, "the game directory " + directory + ", read from " + std::string(source) +
                     ", does not exist");
}

// Why the directory typed at the installation prompt will not do, in the
// words the prompt then shows, or none when it holds a PLAYER.DAT. It is
// looked for as the run will look for it, from the line Korvax.CFG would
// hold; the path is named as typed.
std::optional<std::string> InstallationProblem(const std::string& typed) {
  const std::string gamePath = GamePathOfLine(AddBackslash(typed));
  const std::string named = typed.empty() ? "The current directory" : typed;
  try {
    const std::size_t end = gamePath.find_last_of("\\/");
    if (end != std::string::npos && !FileExists(gamePath.substr(0, end + 1))) return named + " does not exist";
    if (!FileExists(gamePath + std::string(file_name::Player))) return named + " holds no PLAYER.DAT";
  } catch (const DosError& e) {
    return named + " cannot be searched (" + DosErrorText(e.Code()) + ")";
  }
  return std::nullopt;
}

// A cut-off change that is kept may leave half a marriage: two records, or
// a record and an NPC file, that no longer agree. Name them, so that the
// operator can mend them with Z before the game meets them.
void ReportDisagreeingMarriages(Session& s) {
  const HealthReport report = CheckGameDirectory(s, ListDirectory(""), 0);
  std::string lines;
  for (const HealthFinding& f : report.findings) {
    if (WordsOf(f.kind).group != FindingGroup::Marriages) continue;
    std::string who = f.where;
    if (f.record) {
      PlayerRecord p;
      ReadPlayerRecord(s, static_cast<std::int32_t>(*f.record), p);
      who = "#" + NumberText(static_cast<std::int32_t>(*f.record)) + " " + StripCodes(s, p.Text(field::Nickname));
    }
    lines += "|" + who + " " + std::string(WordsOf(f.kind).trouble) + ".";
  }
  if (lines.empty()) return;
  ShowMessage(s, " Korvax Advisory: ",
              "What was kept leaves these marriages in disagreement:" + lines + "||Z on the player mends them.");
}

}  // namespace

void InstallPrompt(Session& s) {
  std::string prompt = "Enter directory path to LORD";
  std::string typed;
  for (;;) {
    const std::optional<std::string> answer = EnterText(s, " Installation ", prompt, typed, 60);
    if (!answer) throw NoGameDirectory();
    typed = *answer;
    const std::optional<std::string> problem = InstallationProblem(typed);
    if (!problem) break;
    // Asked again with the answer offered, to be mended or typed over.
    prompt = *problem + "; type another path, or Esc to quit";
  }
  AppendTextLine(AddBackslash(typed), file_name::Config, true);
}

std::string LoadConfiguration(Session& s) {
  if (!FileExists(file_name::Config)) InstallPrompt(s);
  const std::string line = ReadConfiguredLine();
  UseGameDirectory(s, GamePathOfLine(line));
  return line;
}

void SettleUnfinishedChange(Session& s) {
  const std::int64_t now = ClockNow();
  for (const std::string& notice : OpenChangeStore(*s.Store, now)) {
    ShowMessage(s, " Korvax Notice: ", ScreenText(notice));
  }
  const JournalSettlement journal = SettleJournal(s, now, true);
  for (const std::string& notice : journal.notices) ShowMessage(s, " Korvax Notice: ", ScreenText(notice));
  if (journal.kind == JournalSettlement::Kind::Live) {
    std::string text = ScreenText(LiveChangeText(journal.live));
    text[0] = UpperCaseChar(text[0]);
    ShowMessage(s, " Change In Progress: ",
                text + ".|A change of yours waits a little for it to end, and is refused while it lasts.");
    return;
  }
  if (journal.kind != JournalSettlement::Kind::CutOff) return;
  const JournalChange& change = journal.cutOff;
  const std::string what = change.description.empty() ? ScreenText(change.LastWordsUtf8()) : change.description;
  const std::string text = "Korvax stopped before this change was finished:|" + StripCodes(s, what) +
                           "||Roll it back? (No keeps what was written so far.)";
  const bool rollBack = AskYesNo(s, " Unfinished Change: ", text) == 1;
  if (rollBack) {
    RollBackCutOff(s, ClockNow());
    return;
  }
  KeepCutOff(s, ClockNow());
  ReportDisagreeingMarriages(s);
}

void ShowCredits(Session& s) {
  ShowMessage(s, " Quillmar LORD Tharnel Credits: ",
              std::string("  ") + "Korvax, the LORD player editor, by the Korvax developers." +
                  "||Release Date:  " + "May 14th, 2007." + " " + "LORD Path: " + s.Paths.Directory());
}

int RunKorvax(Session& s, std::string_view parameter1, const std::optional<std::string>& gamePath,
              std::string_view gamePathSource) {
  s.Screen().ClearScreen();
  HideCursor(s);
  s.TranslationOn = true;
  s.DebugMode = UpperCase(parameter1) == "/DEBUG";
  s.CurrentIndex = RecordNumber(0);
  std::string written;
  if (gamePath) {
    UseGameDirectory(s, *gamePath);
    written = *gamePath;
  } else {
    written = LoadConfiguration(s);
  }
  RefuseMissingGameDirectory(s, gamePath ? gamePathSource : file_name::Config, written);
  const StoreOfRun store(s);
  SettleUnfinishedChange(s);
  LoadCurrentPlayer(s);
  WarnAboutUnreachableRecords(s);
  CheckNpcMarriageFiles(s);
  EditorLoop(s);
  ShowCredits(s);
  return 0;
}

}  // namespace korvax
