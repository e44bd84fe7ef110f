#include "playerdb/change_journal.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

#include "dosfs/dos_error.h"
#include "dosfs/dos_files.h"
#include "dosfs/host_paths.h"
#include "dosfs/os_lock.h"
#include "dosfs/timer.h"
#include "playerdb/change_images.h"
#include "playerdb/change_log.h"
#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"
#include "playerdb/record_access.h"
#include "session/game_paths.h"
#include "session/numbers.h"
#include "session/player_record.h"
#include "session/record_fields.h"
#include "session/text.h"

namespace korvax {

// What a store holds for this process: the change in progress, and the
// journal under this process's lock (the change's own, or one cut off
// earlier that awaits its answer).
struct ChangeStore::Held {
  struct Change {
    // Defaulted below Held: clang reads the member initializers only once
    // Held is complete, and std::optional<Change> asks for a constructor
    // before that.
    Change();
    JournalChange change;
    JournalWriter writer;
    // Complete after each write while it writes one record only.
    bool eachWrite = false;
    std::string words;
    bool fieldsFollow = true;
    std::function<std::string(const JournalChange&)> describe;
    // The store's lock is ours and the change has its ID.
    bool prepared = false;
    LogEnd logEnd;
    // The journal as it stood before its last entry, so that a write the
    // host then refused is taken out of it again.
    struct BeforeLast {
      std::uint64_t size = 0;
      JournalWriter writer;
      bool eachWrite = false;
      std::size_t words = 0;
      std::size_t complete = 0;
    };
    BeforeLast beforeLast;
  };
  std::optional<Change> change;
  std::optional<OsLockedFile> journal;
  std::optional<JournalChange> cutOff;
};

ChangeStore::Held::Change::Change() = default;

// The store's constructor and destructor live where Held is whole.
ChangeStore::ChangeStore(std::string gameDirectory) : gameDirectory_(std::move(gameDirectory)) {}

ChangeStore::~ChangeStore() = default;

namespace {

using Kind = JournalEntry::Kind;

// The IDs that the log's nine-digit number field and undo's arguments take.
constexpr std::uint32_t kLastChangeId = 999'999'999;

ChangeStore::Held& HeldOf(ChangeStore& store) {
  if (!store.held) store.held = std::make_unique<ChangeStore::Held>();
  return *store.held;
}

ChangeStore& StoreOf(Session& s) {
  if (s.Store == nullptr) throw std::logic_error("a change needs the session's change store");
  return *s.Store;
}

std::string AsText(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// ---- the store's lock ----

// What the journal of a live change says of it, read without its lock.
LiveChange ReadLive(const ChangeStore& store) {
  LiveChange live;
  std::string text;
  try {
    text = DosReadFile(store.JournalFile());
  } catch (const DosError&) {
    return live;  // gone meanwhile: its change has just ended
  }
  const ReadJournal read = ReadJournalText(text);
  if (read.state != ReadJournal::State::Whole) return live;
  live.pid = read.change.pid;
  live.host = read.change.host;
  live.words = read.change.WordsAt(read.change.entries.size());
  return live;
}

enum class Lock { Taken, Missing, Live };

// Takes the store's lock on its journal into held.journal; while another
// Korvax holds it, waits (when asked to) up to the store's patience.
Lock TakeStoreLock(ChangeStore& store, bool create, bool wait, LiveChange& live) {
  ChangeStore::Held& held = HeldOf(store);
  const std::uint32_t since = TimerTicks();
  for (;;) {
    switch (OsLockedFile::TryOpen(store.JournalFile(), create, held.journal)) {
      case OsLockedFile::Attempt::Taken: return Lock::Taken;
      case OsLockedFile::Attempt::Missing: return Lock::Missing;
      case OsLockedFile::Attempt::Busy: break;
    }
    if (!wait || TimerTicks() - since >= store.patienceTicks) {
      live = ReadLive(store);
      return Lock::Live;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The journal goes, and the lock with it.
void DropJournal(ChangeStore& store) {
  ChangeStore::Held& held = HeldOf(store);
  if (!held.journal) return;
  HostDelete(held.journal->Path());
  held.journal->Close();
  held.journal.reset();
}

// The journal becomes the undo image of change id; an image of that number
// already there (left by an older Korvax) is set aside first.
void FileImage(ChangeStore& store, std::uint32_t id, std::int64_t now) {
  ChangeStore::Held& held = HeldOf(store);
  DosMakeDirectory(store.UndoDirectory());
  const std::string image = store.ImageFile(id);
  // The directory may hold a great many images: the new one's name is
  // never looked for in a listing of it.
  if (!DosMoveNoReplace(store.JournalFile(), ExactFile(image))) {
    SetAside(image, now);
    DosMoveNoReplace(store.JournalFile(), ExactFile(image));
  }
  held.journal->Close();
  held.journal.reset();
}

// ---- the game files as they are now ----

// What the game files hold now, each read once (under its lock) however
// many points of a change are held against it.
class GameView {
 public:
  explicit GameView(const ChangeStore& store) : store_(store) {}

  const std::optional<PlayerRecord>& Record(const std::string& name, std::uint32_t n) {
    auto key = std::make_pair(UpperCase(name), n);
    if (auto it = records_.find(key); it != records_.end()) return it->second;
    std::optional<PlayerRecord> record;
    const std::string path = store_.GameFile(name);
    if (FileExists(path)) record = ReadRecordIfPresent(path, n);
    return records_.emplace(key, record).first->second;
  }

  const std::optional<std::string>& File(const std::string& name) {
    const std::string key = UpperCase(name);
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    const std::string path = store_.GameFile(name);
    std::optional<std::string> content;
    if (FileExists(path)) content = ReadWholeFile(path);
    return files_.emplace(key, content).first->second;
  }

 private:
  const ChangeStore& store_;
  std::map<std::pair<std::string, std::uint32_t>, std::optional<PlayerRecord>> records_;
  std::map<std::string, std::optional<std::string>> files_;
};

bool SameTarget(const JournalEntry& a, const JournalEntry& b) {
  return a.kind == b.kind && UpperCase(a.path) == UpperCase(b.path) &&
         (a.kind != Kind::Record || a.record == b.record);
}

bool SameUnits(const PlayerRecord& a, const PlayerRecord& b, const std::vector<RecordUnit>& units) {
  for (const RecordUnit& u : units) {
    if (!std::equal(a.Raw().begin() + static_cast<std::ptrdiff_t>(u.offset),
                    a.Raw().begin() + static_cast<std::ptrdiff_t>(u.offset + u.length),
                    b.Raw().begin() + static_cast<std::ptrdiff_t>(u.offset))) {
      return false;
    }
  }
  return true;
}

// Whether the game files hold what they would after the first p writes of
// the change and none of the later ones: each record in the units the
// change writes, each appended notice at its place, each file created or
// deleted as it then stood.
bool StandsAfter(const JournalChange& change, std::size_t p, GameView& view) {
  const std::vector<JournalEntry>& entries = change.entries;
  std::vector<bool> seen(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JournalEntry& e = entries[i];
    if (e.kind == Kind::Append) {
      const std::optional<std::string>& now = view.File(e.path);
      // The length is the journal's word, which may name any place: one
      // past the file's end holds no notice.
      const std::uint64_t at = e.length.value_or(0);
      const bool there = now && at <= now->size() && now->size() - at >= e.bytes.size() &&
                         now->compare(static_cast<std::size_t>(at), e.bytes.size(), e.bytes) == 0;
      if (there != (i < p)) return false;
      continue;
    }
    if (seen[i]) continue;
    // Every write of this record, or of this file's existence, together.
    std::vector<std::size_t> writes;
    for (std::size_t j = i; j < entries.size(); ++j) {
      if (entries[j].kind == Kind::Append) continue;
      const bool same = e.kind == Kind::Record ? SameTarget(e, entries[j])
                                               : entries[j].kind != Kind::Record &&
                                                     UpperCase(entries[j].path) == UpperCase(e.path);
      if (!same) continue;
      seen[j] = true;
      writes.push_back(j);
    }
    std::optional<std::size_t> last;
    for (std::size_t j : writes) {
      if (j < p) last = j;
    }
    if (e.kind == Kind::Record) {
      std::vector<RecordUnit> units;
      for (std::size_t j : writes) {
        const JournalEntry& w = entries[j];
        const PlayerRecord before = RecordImage(w.before.value_or(std::string()));
        for (const RecordUnit& u : DifferingUnits(before, RecordImage(w.bytes))) {
          if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
        }
      }
      const std::optional<PlayerRecord>& now = view.Record(e.path, e.record);
      if (!last && !e.before) {
        if (now) return false;
        continue;
      }
      const PlayerRecord expected = RecordImage(last ? entries[*last].bytes : *e.before);
      if (!now || !SameUnits(*now, expected, units)) return false;
      continue;
    }
    std::optional<std::string> expected;
    if (last) {
      if (entries[*last].kind == Kind::Create) expected = entries[*last].bytes;
    } else if (e.kind == Kind::Delete) {
      expected = e.bytes;
    }
    if (view.File(e.path) != expected) return false;
  }
  return true;
}

// The latest point where the change stood whole that the game files show,
// 0 when they show none of its writes; none when they show neither.
std::optional<std::size_t> PointShown(const JournalChange& change, GameView& view) {
  std::vector<std::size_t> points = change.complete;
  std::sort(points.rbegin(), points.rend());
  points.push_back(0);
  for (std::size_t p : points) {
    if (p <= change.entries.size() && StandsAfter(change, p, view)) return p;
  }
  return std::nullopt;
}

// ---- rollback ----

void RollBackRecord(Session& s, const ChangeStore& store, const JournalEntry& e) {
  if (!e.before) return;
  TakeRecordBack(s, store.GameFile(e.path), e.record, RecordImage(e.bytes), RecordImage(*e.before));
}

void RollBackAppend(const ChangeStore& store, const JournalEntry& e) {
  const std::string path = store.GameFile(e.path);
  if (!FileExists(path)) return;
  LockGuard lock(path);
  const std::uint64_t before = e.length.value_or(0);
  const std::string content = DosReadFile(path);
  // A file the append created may have stayed empty when the write failed.
  const bool createdEmpty = !e.length && content.empty();
  if (createdEmpty || (content.size() == before + e.bytes.size() && content.ends_with(e.bytes))) {
    if (e.length) {
      DosTruncate(path, before);
    } else {
      HostDelete(HostPath(path));
    }
  }
  lock.Release();
}

// Empty, the file is one whose write failed after it was created.
void RollBackCreate(const ChangeStore& store, const JournalEntry& e) {
  const std::string path = store.GameFile(e.path);
  if (!FileExists(path)) return;
  const std::string content = DosReadFile(path);
  if (content.empty() || content == e.bytes) HostDelete(HostPath(path));
}

// A rollback is no change of its own: the file is made again as the door
// makes any new file, and one the game made since stays.
void RollBackDelete(Session& s, const ChangeStore& store, const JournalEntry& e) {
  CreateNewFile(s, store.GameFile(e.path), e.bytes);
}

void RollBackChange(Session& s, const ChangeStore& store, const JournalChange& change) {
  for (auto e = change.entries.rbegin(); e != change.entries.rend(); ++e) {
    switch (e->kind) {
      case Kind::Record: RollBackRecord(s, store, *e); break;
      case Kind::Append: RollBackAppend(store, *e); break;
      case Kind::Create: RollBackCreate(store, *e); break;
      case Kind::Delete: RollBackDelete(s, store, *e); break;
    }
  }
}

// ---- settling a journal this process holds ----

// The change's ID as the log numbers it; none for one the log cannot have.
std::optional<std::uint32_t> LogId(const JournalChange& change) {
  const std::optional<std::uint32_t> id = ParseDecimal<std::uint32_t>(change.id);
  if (!id || *id == 0) return std::nullopt;
  return id;
}

void SetJournalAside(ChangeStore& store, const std::string& why, std::int64_t now, std::vector<std::string>& notices) {
  ChangeStore::Held& held = HeldOf(store);
  const std::string aside = SetAside(store.JournalFile(), now);
  held.journal->Close();
  held.journal.reset();
  notices.push_back("Korvax.JNL was not applied: " + why + ". It was set aside as " + FileNameOf(aside) +
                    "; no byte of it reached a game file.");
}

enum class Settled { Gone, CutOff };

// Settles the journal this process has just taken the lock of: what needs
// no question is done here; a change cut off part way stays held.
Settled SettleHeld(Session& s, std::int64_t now, std::vector<std::string>& notices) {
  ChangeStore& store = StoreOf(s);
  ChangeStore::Held& held = HeldOf(store);
  const ReadJournal read = ReadJournalText(held.journal->ReadFrom(0));
  if (read.state == ReadJournal::State::Empty) {
    DropJournal(store);
    return Settled::Gone;
  }
  if (read.state == ReadJournal::State::Damaged) {
    SetJournalAside(store, read.damage, now, notices);
    return Settled::Gone;
  }
  const JournalChange& change = read.change;
  const LogEnd end = ReadLogEnd(store);
  const std::optional<std::uint32_t> id = LogId(change);
  std::optional<std::string> problem = ApplyProblem(store, change);
  if (!id) problem = "its change ID " + change.id + " is none the log uses";
  if (!problem && *id < end.LastId()) problem = "its change " + change.id + " is older than the log's last";
  if (problem) {
    SetJournalAside(store, *problem, now, notices);
    return Settled::Gone;
  }
  // Its line was logged before Korvax stopped: only the filing was left.
  if (end.LastId() == *id) {
    if (end.last->text.starts_with(kRolledBack)) {
      DropJournal(store);
    } else {
      FileImage(store, *id, now);
    }
    return Settled::Gone;
  }
  GameView view(store);
  const std::optional<std::size_t> shown = PointShown(change, view);
  if (shown && (*shown == 0 || !ChangesSomething({change.entries.begin(), change.entries.begin() +
                                                                              static_cast<std::ptrdiff_t>(*shown)}))) {
    DropJournal(store);
    return Settled::Gone;
  }
  if (shown) {
    if (*shown < change.entries.size()) held.journal->Truncate(change.entryStarts[*shown]);
    const std::string words = change.WordsAt(*shown);
    AppendLogLine(store, end, *id, words + std::string(kRecovered), now);
    FileImage(store, *id, now);
    notices.push_back("Korvax stopped after change " + change.id + " was made, before it was logged: " + words +
                      ". It is logged now, marked as recovered.");
    return Settled::Gone;
  }
  held.cutOff = change;
  return Settled::CutOff;
}

// The game directory's name of a path the door writes: the path with the
// game directory in front of a plain name of the game's files.
std::string NameInGame(const ChangeStore& store, std::string_view path) {
  const std::string& dir = store.GameDirectory();
  std::string_view name = path;
  if (name.starts_with(dir)) name.remove_prefix(dir.size());
  if (!path.starts_with(dir) || name.find_first_of("\\/:") != std::string_view::npos || !IsGameFileName(name)) {
    throw DosError(dos::kAccessDenied, "Korvax keeps no change of " + std::string(path) +
                                           ": it is not one of the game's files in the game directory");
  }
  return std::string(name);
}

// Entry before write: into the journal on the disk, with the words of the
// change as it now stands and, for a command of one record, the mark that
// it stands whole.
void Journal(Session& s, JournalEntry entry, std::string_view path) {
  if (s.Store == nullptr) return;
  ChangeStore& store = *s.Store;
  ChangeStore::Held& held = HeldOf(store);
  if (!held.change) return;
  PrepareChangeWrite(s);
  ChangeStore::Held::Change& c = *held.change;
  entry.path = NameInGame(store, path);
  c.beforeLast = {held.journal->Size(), c.writer, c.eachWrite, c.change.words.size(), c.change.complete.size()};
  const bool first = c.change.entries.empty();
  if (c.eachWrite && !first && !SameTarget(c.change.entries.front(), entry)) c.eachWrite = false;
  c.change.entries.push_back(entry);
  const std::size_t n = c.change.entries.size();
  JournalWriter writer = c.writer;
  std::string text = first ? writer.Header(c.change) : std::string();
  text += writer.Entry(entry);
  std::optional<std::string> words;
  if (c.describe) words = c.describe(c.change);
  if (words && *words != c.change.WordsAt(n)) text += writer.Words(*words);
  if (c.eachWrite) text += writer.Complete();
  try {
    held.journal->Append(text);
    if (first) held.journal->SyncDirectory();
  } catch (...) {
    c.change.entries.pop_back();
    throw;
  }
  c.writer = writer;
  if (words && *words != c.change.WordsAt(n)) c.change.words.push_back({n, *words});
  if (c.eachWrite) c.change.complete.push_back(n);
}

}  // namespace

// ---- the change ----

ChangeScope::ChangeScope(Session& s, std::string description, Whole whole)
    : store_(StoreOf(s)), outer_(!HeldOf(store_).change) {
  ChangeStore::Held::Change* c = nullptr;
  if (outer_) {
    c = &HeldOf(store_).change.emplace();
    c->change.description = std::move(description);
    c->eachWrite = whole == Whole::AfterEachWrite;
    return;
  }
  c = &*HeldOf(store_).change;
  if (c->change.description.empty()) c->change.description = std::move(description);
  if (whole == Whole::AtCommit) c->eachWrite = false;
}

ChangeScope::~ChangeScope() {
  if (!outer_) return;
  ChangeStore::Held& held = HeldOf(store_);
  const bool wrote = held.change && !held.change->change.entries.empty();
  held.change.reset();
  if (!held.journal) return;
  try {
    if (!wrote) HostDelete(held.journal->Path());
  } catch (...) {
    // An empty journal left behind is removed without a word at the next
    // start.
  }
  held.journal.reset();
}

void ChangeScope::Commit() {
  if (!outer_) return;
  HeldOf(store_).change.reset();
  DropJournal(store_);
}

std::uint32_t ChangeScope::CommitLogged(const std::string& text, std::int64_t now) {
  ChangeStore::Held& held = HeldOf(store_);
  if (!outer_ || !held.change || !held.journal) throw std::logic_error("no change of its own to log");
  ChangeStore::Held::Change& c = *held.change;
  const std::size_t n = c.change.entries.size();
  const std::uint32_t id = *LogId(c.change);
  try {
    std::string marks;
    if (c.change.WordsAt(n) != text) marks += c.writer.Words(text);
    if (c.change.complete.empty() || c.change.complete.back() != n) marks += c.writer.Complete();
    if (!marks.empty()) held.journal->Append(marks);
    AppendLogLine(store_, c.logEnd, id, text, now);
  } catch (const DosError& e) {
    throw DosError(e.Code(), std::string(e.what()) + "; the change was made (" + text +
                                 ") but is not logged yet: Korvax settles it at its next start");
  }
  FileImage(store_, id, now);
  held.change.reset();
  return id;
}

void ChangeScope::DescribeWith(std::function<std::string(const JournalChange&)> describe) {
  HeldOf(store_).change->describe = std::move(describe);
}

const JournalChange& ChangeScope::Writes() const { return HeldOf(store_).change->change; }

const std::string& ChangeScope::Words() const { return HeldOf(store_).change->words; }

bool ChangeScope::FieldsFollowWords() const { return HeldOf(store_).change->fieldsFollow; }

void NameChange(Session& s, std::string words, bool fieldsFollow) {
  if (s.Store == nullptr || !HeldOf(*s.Store).change) return;
  HeldOf(*s.Store).change->words = std::move(words);
  HeldOf(*s.Store).change->fieldsFollow = fieldsFollow;
}

bool ChangesSomething(const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& e : entries) {
    if (e.kind != Kind::Record || e.before != e.bytes) return true;
  }
  return false;
}

// ---- the door's hooks ----

void PrepareChangeWrite(Session& s) {
  if (s.Store == nullptr) return;
  ChangeStore& store = *s.Store;
  ChangeStore::Held& held = HeldOf(store);
  if (!held.change || held.change->prepared) return;
  if (std::optional<ChangeStore::Problem> problem = store.WriteProblem()) {
    throw StoreUnwritable(problem->text, problem->dosCode);
  }
  for (;;) {
    LiveChange live;
    const Lock lock = TakeStoreLock(store, true, true, live);
    if (lock == Lock::Live) throw ChangeInProgress(LiveChangeText(live) + "; nothing was changed");
    if (held.journal->Size() == 0) break;
    std::vector<std::string> notices;
    if (SettleHeld(s, ClockNow(), notices) == Settled::Gone) continue;
    const std::string words = held.cutOff->WordsAt(held.cutOff->entries.size());
    LeaveCutOff(s);
    throw CutOffChangePending("a change was cut off before it was finished (" + words +
                              "); it must be rolled back or kept first, which the editor asks at its start; "
                              "nothing was changed");
  }
  ChangeStore::Held::Change& c = *held.change;
  c.logEnd = ReadLogEnd(store);
  if (c.logEnd.LastId() >= kLastChangeId) {
    DropJournal(store);
    throw ChangeRefused("the change log's last ID is " + std::to_string(c.logEnd.LastId()) +
                        ": no ID is left for another change; nothing was changed");
  }
  std::uint32_t id = c.logEnd.LastId() + 1;
  // An image without a line, left by an older Korvax, keeps its number.
  while (HostFileExists(ExactFile(store.ImageFile(id)))) ++id;
  const ProcessIdentity me = ThisProcess();
  c.change.id = std::to_string(id);
  c.change.pid = me.pid;
  c.change.host = me.host;
  c.change.started = ClockNow();
  c.prepared = true;
}

bool ChangeActive(const Session& s) { return s.Store != nullptr && s.Store->held && s.Store->held->change; }

void JournalRecordWrite(Session& s, std::string_view path, std::uint32_t record,
                        std::optional<std::span<const std::uint8_t>> before, std::span<const std::uint8_t> after) {
  if (!ChangeActive(s)) return;
  JournalEntry e{Kind::Record, {}, record, std::nullopt, std::nullopt, AsText(after)};
  if (before) e.before = AsText(*before);
  Journal(s, std::move(e), path);
}

void JournalAppend(Session& s, std::string_view path, std::string_view bytes) {
  if (!ChangeActive(s)) return;
  JournalEntry e{Kind::Append, {}, 0, std::nullopt, std::nullopt, std::string(bytes)};
  if (DosFileExists(path)) e.length = DosFileSize(path);
  Journal(s, std::move(e), path);
}

void JournalCreate(Session& s, std::string_view path, std::string_view content) {
  if (!ChangeActive(s)) return;
  Journal(s, {Kind::Create, {}, 0, std::nullopt, std::nullopt, std::string(content)}, path);
}

// A link or a pipe in a game file's place is never read through: only the
// name goes, and nothing of what lies behind it reaches the journal.
void JournalDelete(Session& s, std::string_view path) {
  if (!ChangeActive(s)) return;
  const std::string content = DosNotRegular(path) ? std::string() : DosReadFile(path);
  Journal(s, {Kind::Delete, {}, 0, std::nullopt, std::nullopt, content}, path);
}

void JournalWriteNotMade(Session& s) {
  if (!ChangeActive(s)) return;
  ChangeStore::Held& held = HeldOf(*s.Store);
  ChangeStore::Held::Change& c = *held.change;
  if (c.change.entries.empty()) return;
  const ChangeStore::Held::Change::BeforeLast& before = c.beforeLast;
  held.journal->Truncate(before.size);
  c.change.entries.pop_back();
  c.writer = before.writer;
  c.eachWrite = before.eachWrite;
  c.change.words.resize(before.words);
  c.change.complete.resize(before.complete);
}

// ---- settling ----

std::string LiveChangeText(const LiveChange& live) {
  std::string text = "a change is in progress in another Korvax";
  if (live.pid != 0) text += " (process " + std::to_string(live.pid) + " on host " + live.host + ")";
  return text + ": " + (live.words.empty() ? "its first write is being made" : live.words);
}

JournalSettlement SettleJournal(Session& s, std::int64_t now, bool wait) {
  ChangeStore& store = StoreOf(s);
  ChangeStore::Held& held = HeldOf(store);
  JournalSettlement out;
  if (held.change) throw std::logic_error("a journal is settled before a change, not within one");
  if (!held.cutOff) {
    if (!DosFileExists(store.JournalFile())) return out;
    // A link, a directory or a pipe under the journal's name is no journal.
    if (std::optional<std::string> odd = DosNotRegular(store.JournalFile())) {
      const std::string aside = SetAside(store.JournalFile(), now);
      out.notices.push_back("Korvax.JNL was not applied: " + *odd + ". It was set aside as " + FileNameOf(aside) +
                            "; no byte of it reached a game file.");
      return out;
    }
    const Lock lock = TakeStoreLock(store, false, wait, out.live);
    if (lock == Lock::Missing) return out;
    if (lock == Lock::Live) {
      out.kind = JournalSettlement::Kind::Live;
      return out;
    }
    if (held.journal->Size() == 0 || SettleHeld(s, now, out.notices) == Settled::Gone) {
      DropJournal(store);
      return out;
    }
  }
  out.kind = JournalSettlement::Kind::CutOff;
  out.cutOff = *held.cutOff;
  return out;
}

void RollBackCutOff(Session& s, std::int64_t now) {
  ChangeStore& store = StoreOf(s);
  ChangeStore::Held& held = HeldOf(store);
  const JournalChange change = *held.cutOff;
  RollBackChange(s, store, change);
  AppendLogLine(store, ReadLogEnd(store), *LogId(change),
                std::string(kRolledBack) + change.id + ": " + change.WordsAt(change.entries.size()), now);
  held.cutOff.reset();
  DropJournal(store);
}

void KeepCutOff(Session& s, std::int64_t now) {
  ChangeStore& store = StoreOf(s);
  ChangeStore::Held& held = HeldOf(store);
  const JournalChange change = *held.cutOff;
  // The writes the game files show, as far as they go: a last write that
  // never reached its file is no part of what was kept.
  std::size_t kept = change.entries.size();
  GameView view(store);
  for (std::size_t p = change.entries.size(); p > 0; --p) {
    if (!StandsAfter(change, p, view)) continue;
    kept = p;
    if (kept < change.entries.size()) held.journal->Truncate(change.entryStarts[kept]);
    break;
  }
  AppendLogLine(store, ReadLogEnd(store), *LogId(change),
                std::string(kKeptCutOff) + change.id + ": " + change.WordsAt(kept), now);
  held.cutOff.reset();
  FileImage(store, *LogId(change), now);
}

void LeaveCutOff(Session& s) {
  ChangeStore::Held& held = HeldOf(StoreOf(s));
  held.cutOff.reset();
  if (held.journal) held.journal->Close();
  held.journal.reset();
}

bool WithStoreLock(ChangeStore& store, const std::function<void()>& work) {
  ChangeStore::Held& held = HeldOf(store);
  if (held.change || held.cutOff) throw std::logic_error("the store is at work already");
  LiveChange live;
  if (TakeStoreLock(store, true, false, live) != Lock::Taken) return false;
  // A change cut off earlier is settled first, with the log as it was.
  if (held.journal->Size() != 0) {
    held.journal.reset();
    return false;
  }
  struct Release {
    ChangeStore& store;
    ~Release() {
      ChangeStore::Held& held = HeldOf(store);
      if (!held.journal) return;
      try {
        if (held.journal->Size() == 0) HostDelete(held.journal->Path());
      } catch (...) {
        // An empty journal left behind is removed without a word later.
      }
      held.journal.reset();
    }
  } release{store};
  work();
  return true;
}

JournalLook LookAtJournal(const ChangeStore& store) {
  JournalLook look;
  if (std::optional<std::string> odd = DosNotRegular(store.JournalFile())) {
    look.present = true;
    look.read = {ReadJournal::State::Damaged, {}, *odd};
    return look;
  }
  const std::optional<bool> held = OsLockHeld(store.JournalFile());
  if (!held) return look;
  look.present = true;
  look.live = *held;
  look.read = ReadJournalText(DosReadFile(store.JournalFile()));
  return look;
}

std::optional<std::string> ApplyProblem(const ChangeStore& store, const JournalChange& change) {
  std::optional<std::uint64_t> records;
  for (const JournalEntry& e : change.entries) {
    const std::string path = store.GameFile(e.path);
    if (std::optional<std::string> odd = DosNotRegular(path)) return e.path + " is no file to write: " + *odd;
    if (e.kind != Kind::Record) continue;
    if (!records) records = FileExists(path) ? DosFileSize(path) / kPlayerRecordSize : 0;
    if (e.before ? e.record >= *records : e.record > *records) {
      return "it holds record " + std::to_string(e.record) + ", past the end of " + e.path;
    }
  }
  return std::nullopt;
}

StoredImage ReadUndoImage(const ChangeStore& store, std::uint32_t id, std::int64_t now) {
  const std::string path = store.ImageFile(id);
  const HostFile file = ExactFile(path);
  if (!HostFileExists(file)) return {};
  InputFile input(file);
  const ReadJournal read = ReadJournalText(input.Read(std::nullopt));
  input.Close();
  std::optional<std::string> problem;
  if (read.state == ReadJournal::State::Empty) problem = "it holds no change";
  if (read.state == ReadJournal::State::Damaged) problem = read.damage;
  if (!problem && read.change.id != std::to_string(id)) problem = "it holds change " + read.change.id;
  if (!problem) problem = ApplyProblem(store, read.change);
  if (!problem) return {read.change, {}};
  const std::string aside = SetAside(path, now);
  return {std::nullopt, "Korvax.UND/" + FileNameOf(path) + " was not applied: " + *problem + ". It was set aside as " +
                            "Korvax.UND/" + FileNameOf(aside) + "; nothing changed."};
}

}  // namespace korvax
