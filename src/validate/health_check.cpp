/*
 * Compares a snapshot of the game's files and the listings of two directories with what the game
 * accepts, and gathers the differences in a report. CheckGameDirectory lists the game directory,
 * reads the snapshot and then runs the checks of one Checker in a fixed order, which is also the
 * order of the findings. Each check appends to the Checker's report: problems as findings, mere
 * information as notes. The checks share only the session, the snapshot and that report, and the
 * report is moved out at the end.
 */
#include "validate/health_check.h"

#include <map>

#include "codepage/cp437.h"
#include "console/input.h"
#include "console/shown_text.h"
#include "dosfs/timer.h"
#include "playerdb/change_journal.h"
#include "playerdb/game_snapshot.h"
#include "playerdb/lock_file.h"
#include "playerdb/store_move.h"
#include "session/record_fields.h"
#include "session/text.h"
#include "validate/validate_stats.h"

namespace korvax {
namespace {

// The age as the report shows it: "42 s", "5 min", "3 h", "2 days".
std::string AgeText(std::int64_t seconds) {
  // Each unit is kept until two of the next are full, so no text has to say "1 days": 119 gives
  // "119 s", 120 gives "2 min", and 172800 gives "2 days". Fractions are cut off.
  if (seconds < 120) return std::to_string(seconds) + " s";
  if (seconds < 2 * 3600) return std::to_string(seconds / 60) + " min";
  if (seconds < 2 * 86400) return std::to_string(seconds / 3600) + " h";
  return std::to_string(seconds / 86400) + " days";
}

// The game's files, named as in the game directory; each one's lock is its
// name with the last letter replaced by X.
constexpr std::array kGameFiles = {file_name::Player, file_name::VioletMarriage, file_name::BardMarriage,
                                   file_name::News, file_name::Time};

bool IsDigits(std::string_view text) {
  // An empty number does not count, so a mail name with nothing between its prefix and suffix is
  // not taken for a game file.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether the upper-cased name is prefix + a game file's name, the mail
// files MAIL<n>.DAT included; with last 'X', prefix + the name of its lock.
bool IsGameName(const std::string& upper, const std::string& prefix, char last) {
  // Both strings must be upper-cased by the caller, since the comparison here is exact. A last of
  // 0 asks for the file itself, 'X' for its lock.
  if (!upper.starts_with(prefix)) return false;
  std::string_view rest = std::string_view(upper).substr(prefix.size());
  for (std::string_view name : kGameFiles) {
    std::string wanted(name);
    wanted.back() = last == 0 ? wanted.back() : last;
    if (rest == wanted) return true;
  }
  const std::string head(file_name::Mail.prefix);
  std::string tail(file_name::Mail.suffix);
  if (last != 0) tail.back() = last;
  // The size test comes first because the subtraction below is unsigned: a name shorter than head
  // and tail together would wrap it. With 'X', MAIL12.DAX passes, as the part between head and
  // tail is "12".
  return rest.size() >= head.size() + tail.size() && rest.starts_with(head) && rest.ends_with(tail) &&
         IsDigits(rest.substr(head.size(), rest.size() - head.size() - tail.size()));
}

std::string CaseOf(const std::string& name) {
  // Digits and dots are ignored, so "Player.dat" is mixed and "player.dat" is lower. A name
  // without any letter counts as upper.
  bool lower = false;
  bool upper = false;
  for (char c : name) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  return lower && upper ? "mixed" : lower ? "lower" : "upper";
}

std::string AsText(std::int32_t n) { return NumberText(n); }

// Holds references to the session and the snapshot, so both must outlive it. The checks add to the
// public report, which the caller takes when they are done.
class Checker {
 public:
  Checker(const Session& s, const GameSnapshot& g) : s_(s), g_(g) {}

  HealthReport report;

  void Add(FindingKind kind, std::optional<std::size_t> record, std::string where, std::string text,
           nlohmann::ordered_json detail = nlohmann::ordered_json::object()) {
    report.findings.push_back({kind, record, std::move(where), std::move(text), std::move(detail)});
  }
  void AddFor(FindingKind kind, std::size_t record, std::string text,
              nlohmann::ordered_json detail = nlohmann::ordered_json::object()) {
    // The record must be a valid index, because Name looks it up without a check. The player's
    // shown name becomes the place of the finding.
    Add(kind, record, Name(record), std::move(text), std::move(detail));
  }
  std::string Name(std::size_t record) const {
    return ShownText(s_, g_.records[record].Text(field::Nickname));
  }
  // Call this only after Names has accepted the number; the cast and the lookup behind it do no
  // checking of their own.
  std::string Player(std::int32_t record) const {
    return AsText(record) + " (" + Name(static_cast<std::size_t>(record)) + ")";
  }
  // Guards each number from a file before it is used as an index. A negative number or one past
  // the last record names nobody.
  bool Names(std::int32_t n) const { return n >= 0 && static_cast<std::size_t>(n) < g_.records.size(); }

  void CheckPlayerFile() {
    // A file of 2400 bytes, for example, holds ten records of 236 bytes (2360) and leaves 40 bytes
    // over, which are reported here.
    const std::uint64_t extra = g_.playerFileBytes % kPlayerRecordSize;
    if (extra != 0) {
      Add(FindingKind::PlayerFileSize, std::nullopt, std::string(file_name::Player),
          "PLAYER.DAT is " + std::to_string(g_.playerFileBytes) + " bytes, not a whole number of 236-byte records; " +
              std::to_string(extra) + " bytes at its end belong to no record.",
          {{"bytes", g_.playerFileBytes}, {"extra_bytes", extra}});
    }
    // Independent of the size check above, so one file can give both findings. The records past
    // the limit are still checked like the others.
    if (g_.records.size() > kMaxRecords) {
      Add(FindingKind::TooManyRecords, std::nullopt, std::string(file_name::Player),
          "PLAYER.DAT holds " + std::to_string(g_.records.size()) +
              " records; the game and Korvax serve only the first 255.",
          {{"records", g_.records.size()}});
    }
  }

  void CheckStats(std::size_t record) {
    // Takes only the plan of the repair and stores nothing. Because the findings come from that
    // plan, a record with nothing to repair gives none here.
    for (const StatRepair& r : PlanStatRepairs(g_.records[record])) {
      std::string name(RecordFieldOf(r.check->field)->name);
      // The check's message is laid out for a screen, so its bars and runs of spaces are folded to
      // make one line. The detail below keeps the plain numbers, while the text shows them
      // grouped.
      std::string message = Collapse(std::string(r.check->message));
      AddFor(FindingKind::Stat, record,
             name + " is " + GroupedNumber(r.found) + "; the repair stores " + GroupedNumber(r.stored) + ": " + message,
             {{"field", name}, {"found", r.found}, {"stored", r.stored}});
    }
  }

  // The order of the tests matters: the number is proved to name a record before it is used as an
  // index further down, and each early return keeps a record to one finding from this check.
  void CheckSpouse(std::size_t record) {
    const std::int32_t m = g_.records[record].Get(field::MarriedTo);
    if (m == kNobody.Value()) return;
    // A negative number other than the one for nobody ends up here too, as does the first number
    // past the last record.
    if (!Names(m)) {
      AddFor(FindingKind::SpouseMissing, record,
             "MarriedTo is " + AsText(m) + ", which names no record (PLAYER.DAT holds " +
                 std::to_string(g_.records.size()) + ").",
             {{"MarriedTo", m}});
      return;
    }
    // Has to come before the look at the spouse's own record: a player married to itself points
    // back at itself and would pass that test as a proper couple.
    if (static_cast<std::size_t>(m) == record) {
      AddFor(FindingKind::SpouseSelf, record, "is married to itself (MarriedTo " + AsText(m) + ").", {{"MarriedTo", m}});
      return;
    }
    const std::int32_t back = g_.records[static_cast<std::size_t>(m)].Get(field::MarriedTo);
    // If 3 is married to 7 and 7 to 9, this reports record 3; record 7 is judged in its own call.
    // The number in back is shown without a name because it may itself name no record.
    if (back != static_cast<std::int32_t>(record)) {
      AddFor(FindingKind::SpouseOneSided, record,
             "is married to " + Player(m) + ", who is married to " + (back == kNobody.Value() ? "nobody (-1)" : AsText(back)) +
                 ".",
             {{"MarriedTo", m}, {"spouse_married_to", back}});
    }
  }

  void CheckSharedSpouses() {
    // Groups the players by the record they name. The map is ordered and the records are visited
    // in rising order, so the report comes out the same for the same data.
    std::map<std::int32_t, std::vector<std::size_t>> byspouse;
    for (std::size_t r = 0; r < g_.records.size(); ++r) {
      std::int32_t m = g_.records[r].Get(field::MarriedTo);
      // Numbers that name no record are left out because the spouse becomes an index below.
      // Self-marriages are left out so that such a record does not count as one of its own
      // suitors.
      if (Names(m) && static_cast<std::size_t>(m) != r) byspouse[m].push_back(r);
    }
    for (const auto& [spouse, players] : byspouse) {
      if (players.size() < 2) continue;
      std::string list;
      for (std::size_t i = 0; i < players.size(); ++i) {
        // Joins two as "A and B" and three as "A, B and C".
        const char* joint = i == 0 ? "" : i + 1 == players.size() ? " and " : ", ";
        list += joint + Player(static_cast<std::int32_t>(players[i]));
      }
      // The finding belongs to the shared spouse, not to the players who name it. As that spouse
      // can point back at only one of them, CheckSpouse reports the others as one-sided as well.
      AddFor(FindingKind::SpouseShared, static_cast<std::size_t>(spouse), "is the spouse of " + std::to_string(players.size()) +
                                                                    " players: " + list + ".",
             {{"married_by", players}});
    }
  }

  void CheckNpcFile(const NpcFileState& f) {
    // A missing marriage file is a normal state and gives no finding.
    if (!f.present) return;
    const Character& c = f.character;
    std::string name(c.fileName);
    if (!f.valid) {
      // The word is either a number that is no usable record or text that is no number at all.
      // Text is cut to 20 bytes so that a damaged file cannot flood the report, and its detail
      // then has a null value.
      std::string found = f.word.value ? "names record " + AsText(f.word.value->Value())
                                       : "holds \"" + GlyphsUtf8(f.word.text.substr(0, 20)) + "\", not a record number";
      Add(FindingKind::NpcFileInvalid, std::nullopt, name,
          name + " " + found + "; PLAYER.DAT holds " + std::to_string(g_.CountedRecords()) +
              " records the game counts. The screen deletes such a file when it meets it.",
          {{"file", name}, {"value", f.word.value ? nlohmann::ordered_json(f.word.value->Value()) : nlohmann::ordered_json()},
           {"word", JsonBytes(f.word.text.substr(0, 20))}});
      // Must return here: the code below takes the spouse's number and indexes the records with
      // it, which only a valid file allows.
      return;
    }
    const std::size_t r = f.Spouse()->Value();
    const PlayerRecord& p = g_.records[r];
    const std::string married = "is married to " + std::string(c.name) + " (" + name + ")";
    // This test and the one for the sex are separate, so one file may give both findings for the
    // same player.
    if (!MarriedToOf(p).IsNobody()) {
      AddFor(FindingKind::NpcSpouseMarried, r, married + " but MarriedTo is " + AsText(p.Get(field::MarriedTo)) +
                                          ", not -1 (nobody).",
             {{"file", name}, {"MarriedTo", p.Get(field::MarriedTo)}});
    }
    if (p.Get(field::SexOfPlayer) != c.spouseSex) {
      AddFor(FindingKind::NpcSpouseSex, r, married + ", who marries only " + std::string(c.spouseSexWord) + " players; SexOfPlayer is " +
                                      AsText(p.Get(field::SexOfPlayer)) + ".",
             {{"file", name}, {"SexOfPlayer", p.Get(field::SexOfPlayer)}});
    }
  }

  void CheckNpcFiles() {
    CheckNpcFile(g_.violet);
    CheckNpcFile(g_.bard);
    // The first half is needed because two files that name nobody would also compare equal.
    if (g_.violet.Spouse() && g_.violet.Spouse() == g_.bard.Spouse()) {
      AddFor(FindingKind::NpcBoth, g_.violet.Spouse()->Value(), "is married to both Violet (MARRAGE.DAT) and Seth Able (MARBARD.DAT).");
    }
  }

  // The locks of a listing taken before anything was read: one younger
  // than the stale time belongs to a live program (noted), an older one, or
  // one the read found standing unchanged through its wait, was left behind.
  void CheckLocks(const DirectoryListing& listing, const std::string& prefix, bool gameDir, bool startDir,
                  std::int64_t now, const ReadOnlyLocking* readOnly) {
    // At least one of the two flags is set by the caller. Both are set when the program started in
    // the game directory, and one pass then looks for both sets of locks.
    const std::string where = gameDir && startDir ? "the game directory, where Korvax started"
                              : gameDir           ? "the game directory"
                                                  : "the start directory";
    for (const DirectoryEntry& e : listing.entries) {
      if (e.directory) continue;
      const std::string upper = UpperCase(e.name);
      // Locks of the game's files count only in the game directory and Korvax's own only in the
      // start directory, so a like-named file in the other place is passed over.
      bool lock = (gameDir && IsGameName(upper, prefix, 'X')) || (startDir && IsOwnLock(upper));
      if (!lock) continue;
      // A time stamp ahead of the clock would give a negative age; it counts as 0, and the lock is
      // then treated as in use unless it was read past.
      const std::int64_t age = now > e.modified ? now - e.modified : 0;
      nlohmann::ordered_json detail = {
          {"file", e.name}, {"directory", gameDir ? "game" : "start"}, {"age_seconds", age}};
      // Asked before the age, because the wait has already shown that this lock stands unchanged,
      // whatever its time stamp says.
      if (ReadPast(readOnly, e.name, gameDir, startDir)) {
        detail["read_past"] = true;
        // The text is built from the name and place, not the age, though the age stays in the
        // detail. The detail may be moved here because only one of the three branches runs.
        Add(FindingKind::LockLeft, std::nullopt, e.name,
            "lock file " + e.name + " left in " + where + ": it stood unchanged for as long as a lock may " +
                "live, so check read past it and left it in place.",
            std::move(detail));
      } else if (age * kTicksPerSecondTimes10 < static_cast<std::int64_t>(LockStaleTicks) * 10) {
        report.notes.push_back({FindingKind::LockInUse, std::nullopt, e.name,
                                "lock file " + e.name + " in use in " + where + " (" + AgeText(age) + " old).",
                                std::move(detail)});
      } else {
        Add(FindingKind::LockLeft, std::nullopt, e.name, "lock file " + e.name + " left in " + where + ", " + AgeText(age) +
                                                   " old.",
            std::move(detail));
      }
    }
  }

  // Files read without a lock, by the directory they lie in.
  void NoteUnlockedReads(const ReadOnlyLocking* readOnly, const std::string& gameDir, bool same) {
    // Without read-only locking there is nothing to tell. Otherwise the paths are reduced to one
    // flag for each directory, so many files in one place still make a single note.
    if (!readOnly) return;
    bool game = false;
    bool start = false;
    for (const std::string& path : readOnly->ReadWithoutLock()) {
      (same || DirectoryOf(path) == gameDir ? game : start) = true;
    }
    // The game directory is noted first. When the two directories are the same, the start flag was
    // never set above, so the place is named only once.
    for (bool inGame : {true, false}) {
      if (!(inGame ? game : start)) continue;
      const std::string where = !inGame ? "the start directory"
                                : same  ? "the game directory, where Korvax started"
                                        : "the game directory";
      report.notes.push_back({FindingKind::ReadUnlocked, std::nullopt, "",
                              "read without locks: this user cannot create lock files in " + where + ".",
                              {{"directory", inGame ? "game" : "start"}}});
    }
  }

  void CheckCase(const DirectoryListing& listing, const std::string& prefix) {
    // Collects spellings under the upper-cased name: PLAYER.DAT and player.dat land in one entry
    // with two names, which the loop at the end reports as twins.
    std::map<std::string, std::vector<std::string>> spellings;
    std::string cases;
    std::string named;
    for (const DirectoryEntry& e : listing.entries) {
      const std::string upper = UpperCase(e.name);
      if (e.directory || !IsGameName(upper, prefix, 0)) continue;
      spellings[upper].push_back(e.name);
      // Only the part after the prefix is judged, so the case of the prefix itself has no say.
      std::string c = CaseOf(e.name.substr(prefix.size()));
      // The first file sets the case and any later difference turns it to "mixed", which then
      // stays, since no later file can set it back.
      if (cases.empty()) cases = c;
      else if (cases != c) cases = "mixed";
      named += (named.empty() ? "" : ", ") + e.name + " " + c;
    }
    // The files are listed one by one only for mixed case, as in "mixed case (PLAYER.DAT upper,
    // player.dat lower)".
    report.fileCase = cases.empty() ? "no case" : cases == "mixed" ? "mixed case (" + named + ")" : cases + " case";
    for (const auto& [upper, names] : spellings) {
      if (names.size() < 2) continue;
      Add(FindingKind::FileCaseTwins, std::nullopt, names.front(),
          "one game file under " + std::to_string(names.size()) + " spellings: " + Joined(names, ", ") +
              "; programs may use different ones.",
          {{"files", names}});
    }
  }

  // Korvax's own store: a journal left behind (of a change in progress in
  // another Korvax, or of one that was cut off, which the next start settles),
  // or one that is not to be applied; files set aside as damaged; a store of
  // an older Korvax in the start directory, to be moved in.
  void CheckStore(const ChangeStore& store, const DirectoryListing& gameListing) {
    // Looks at the journal without settling it. A damaged one and a whole one are told apart here;
    // a journal in any other state adds no finding.
    const JournalLook journal = LookAtJournal(store);
    if (journal.present && journal.read.state == ReadJournal::State::Damaged) {
      Add(FindingKind::JournalDamaged, std::nullopt, std::string(file_name::Journal),
          "Korvax.JNL is not to be applied: " + journal.read.damage + ". The next start sets it aside.",
          {{"file", file_name::Journal}, {"damage", journal.read.damage}});
    } else if (journal.present && journal.read.state == ReadJournal::State::Whole) {
      const JournalChange& c = journal.read.change;
      const std::string words = c.LastWordsUtf8();
      // A whole journal alone does not prove a cut-off change: while its writer is live, the
      // change is still running, and the finding names the process and host instead.
      if (journal.live) {
        Add(FindingKind::ChangeInProgress, std::nullopt, std::string(file_name::Journal),
            LiveChangeText({c.pid, c.host, words}) + ".",
            {{"file", file_name::Journal}, {"pid", c.pid}, {"host", c.host}, {"description", JsonBytes(c.description)}});
      } else {
        Add(FindingKind::UnfinishedChange, std::nullopt, std::string(file_name::Journal),
            "a change was cut off before it was finished: " + words +
                ". Start the editor on this game to settle it; until then set, repair and undo may refuse.",
            {{"file", file_name::Journal}, {"description", JsonBytes(c.description)}});
      }
    }
    // Gathers names from the game directory first and then from the undo directory, whose names
    // get the "Korvax.UND/" prefix so that the operator can tell where each one lies.
    std::vector<std::string> setAside;
    for (const DirectoryEntry& e : gameListing.entries) {
      if (IsSetAsideName(e.name)) setAside.push_back(e.name);
    }
    for (const std::string& name : ListNames(store.UndoDirectory())) {
      if (IsSetAsideName(name)) setAside.push_back("Korvax.UND/" + name);
    }
    for (const std::string& name : setAside) {
      Add(FindingKind::StoreSetAside, std::nullopt, name,
          name + " was set aside: it was damaged, foreign or of an older format, and was not applied.",
          {{"file", name}});
    }
    if (std::optional<std::string> old = OldStoreToMoveIn(store)) {
      Add(FindingKind::StoreInStartDirectory, std::nullopt, *old,
          "the start directory holds a change store of an older Korvax; the next command that changes files, "
          "history or the editor moves it into the game directory.",
          {{"directory", *old}});
    }
  }

  // Whether the read found the lock standing unchanged through its wait.
  bool ReadPast(const ReadOnlyLocking* readOnly, const std::string& name, bool gameDir, bool startDir) const {
    if (!readOnly) return false;
    const std::string gamePath = DirectoryOf(s_.Paths.Player());
    for (const ReadOnlyLocking::StaleLock& lock : readOnly->StaleLocksReadPast()) {
      // The name alone is not enough, since both directories may hold a lock of the same name; the
      // data file's directory decides which is meant. When one directory is both, a match on
      // either side will do.
      const bool inGame = DirectoryOf(lock.dataPath) == gamePath;
      if (lock.lockName == name && ((inGame && gameDir) || (!inGame && startDir))) return true;
    }
    return false;
  }

  // Korvax's own locks in the start directory: of the configuration, and of
  // the log and the journal of an older Korvax that kept its store there.
  static bool IsOwnLock(const std::string& upper) {
    for (std::string_view own : {file_name::Config, file_name::Log, file_name::Journal}) {
      // The argument must already be upper-cased; the lock names are upper-cased here, so a lock
      // is found in any spelling.
      if (upper == UpperCase(LockName(own))) return true;
    }
    return false;
  }

 private:
  // Turns bars into spaces, then drops leading spaces and all but one of each run, so "Too high.|
  // Lowered " becomes "Too high. Lowered".
  static std::string Collapse(std::string text) {
    std::string out;
    for (char c : text) {
      if (c == '|') c = ' ';
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    return TrimRight(out);
  }

  const Session& s_;
  const GameSnapshot& g_;
};

// WordsOf uses a kind's number as its index into the table, so a row out of place would give a
// finding the wrong word and group. A new kind needs its row at the same position as in the enum.
constexpr bool KindsInOrder() {
  for (std::size_t i = 0; i < kFindingKinds.size(); ++i) {
    if (static_cast<std::size_t>(kFindingKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(KindsInOrder(), "the table of finding kinds lists each kind at its own place");

}  // namespace

HealthReport CheckGameDirectory(const Session& s, const DirectoryListing& startDirectory, std::int64_t now,
                                const ReadOnlyLocking* readOnly) {
  const std::string gameDir = DirectoryOf(s.Paths.Player());
  // Upper-cased because IsGameName compares it with upper-cased file names.
  const std::string prefix = UpperCase(FileNameOf(s.Paths.File("")));
  // Taken before the snapshot is read, since reading takes locks and a later listing could show
  // locks of this very run.
  const DirectoryListing gameListing = ListDirectory(gameDir);
  // One directory may be both, under two spellings.
  const bool same = gameListing.device == startDirectory.device && gameListing.inode == startDirectory.inode;
  const GameSnapshot g = ReadGameSnapshot(s);
  Checker c(s, g);
  c.report.records = g.records.size();
  c.CheckCase(gameListing, prefix);
  c.CheckPlayerFile();
  // Stats and marriages run in separate loops, so the findings stay grouped by subject instead of
  // alternating from record to record.
  for (std::size_t r = 0; r < g.records.size(); ++r) c.CheckStats(r);
  for (std::size_t r = 0; r < g.records.size(); ++r) c.CheckSpouse(r);
  c.CheckSharedSpouses();
  c.CheckNpcFiles();
  c.CheckStore(*s.Store, gameListing);
  // Locks as they were before this run read anything.
  c.CheckLocks(same ? startDirectory : gameListing, prefix, true, same, now, readOnly);
  // Skipped when both are one directory, as the call above then covered both kinds of locks and a
  // second pass would look at the same files again.
  if (!same) c.CheckLocks(startDirectory, prefix, false, true, now, readOnly);
  c.NoteUnlockedReads(readOnly, gameDir, same);
  // The explicit move is needed because report is a member of the Checker, which a plain return
  // would copy.
  return std::move(c.report);
}

}  // namespace korvax
