#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "playerdb/change_store.h"
#include "playerdb/journal_format.h"
#include "session/session.h"

namespace korvax {

// Every change of the game files is made write-ahead. While a ChangeScope
// is open, each write through the door first puts the bytes it replaces,
// the bytes it writes and the log's words for the change as it then stands
// into the store's journal, Korvax.JNL, and forces them to the disk; only
// then does the game file change. The journal is created at the first write,
// under the store's OS lock, which the change holds to its end: so another
// copy of Korvax knows the change is alive, waits a little for it, and else
// refuses with its words, touching nothing. When every write is made, the
// change is marked complete, its line goes to the log (change_log.h), and
// the journal is filed as its undo image. A change that writes nothing
// leaves no trace.
//
// A command that writes one record (a field edit, set, repair) stands whole
// after each of its writes; a change over several files (a marriage, a Clean
// Slate, a New Day, an undo of such a change) only once all are made.
//
// A journal found whose lock can be taken belongs to a change that Korvax
// did not finish (an error, a kill, a power loss). Before anything else,
// SettleJournal compares it with the game files: when they show all its
// writes up to a point where it stood whole, it is logged as recovered;
// when they show none, it goes without a trace; otherwise it was cut off
// part way, and the operator is asked to roll it back or keep it. A journal
// that is damaged, foreign or of an older format is never applied: it is
// set aside. Every entry is checked before any byte of it reaches a game
// file.

class ChangeScope {
 public:
  enum class Whole {
    AfterEachWrite,  // while it writes one record only
    AtCommit,
  };
  // A scope opened inside another joins it: the outer one commits both. An
  // inner scope whole only at its commit makes the whole change so, and
  // gives its description to an outer one that has none.
  ChangeScope(Session& s, std::string description, Whole whole = Whole::AtCommit);
  // Without a commit (an error left the change) a journal that holds a
  // write stays, for the next start to settle.
  ~ChangeScope();
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

  // The change is over and logs nothing: its journal goes.
  void Commit();
  // The change is over: its line goes to the log, saying text at the time
  // now, and its journal becomes its undo image. Its ID.
  std::uint32_t CommitLogged(const std::string& text, std::int64_t now);

  // What the log would say of the writes so far, asked at each write for
  // the journal's words.
  void DescribeWith(std::function<std::string(const JournalChange&)> describe);

  // The change's writes so far, oldest first, each with the bytes it
  // replaced; and what the commands said the change is (see NameChange).
  const JournalChange& Writes() const;
  const std::string& Words() const;
  bool FieldsFollowWords() const;

 private:
  ChangeStore& store_;
  bool outer_;
};

// Within a change, what the change log is to call it where its words say it
// better than a list of fields ("New Day", "deleted"); with fieldsFollow the
// fields it changed are still listed after them ("repair: Gems -1 -> 0").
void NameChange(Session& s, std::string words, bool fieldsFollow);

// Whether the writes change anything: a record written as it was is no
// change.
bool ChangesSomething(const std::vector<JournalEntry>& entries);

// The door's hooks; they do nothing outside a change. PrepareChangeWrite
// comes first in every operation that writes, before it takes a game
// file's lock: the first write of a change takes the store's lock, waiting
// a little for another Korvax's change, settles a journal left behind where
// that needs no question, and refuses (ChangeRefused, nothing written) when
// another change is in progress, one cut off earlier waits for its answer,
// or the store cannot be written. The others come at the last moment before
// each write, under the file's lock where the write takes one.
void PrepareChangeWrite(Session& s);
bool ChangeActive(const Session& s);
void JournalRecordWrite(Session& s, std::string_view path, std::uint32_t record,
                        std::optional<std::span<const std::uint8_t>> before, std::span<const std::uint8_t> after);
void JournalAppend(Session& s, std::string_view path, std::string_view bytes);
void JournalCreate(Session& s, std::string_view path, std::string_view content);
void JournalDelete(Session& s, std::string_view path);
// The write just journalled was not made (the host refused it): its entry
// leaves the journal, so the change neither logs nor takes back what did
// not happen.
void JournalWriteNotMade(Session& s);

// Another copy of Korvax making a change, as its journal names it.
struct LiveChange {
  std::int64_t pid = 0;
  std::string host;
  std::string words;
};
// "a change is in progress in another Korvax (process 812 on host bbs): ..."
std::string LiveChangeText(const LiveChange& live);

struct JournalSettlement {
  enum class Kind {
    Settled,  // no journal is left, or none was there
    Live,     // another Korvax's change is in progress
    CutOff,   // a change cut off part way awaits RollBackCutOff or KeepCutOff
  };
  Kind kind = Kind::Settled;
  LiveChange live;
  // The cut-off change.
  JournalChange cutOff;
  // What was done without asking, for the operator: a change logged as
  // recovered, a journal set aside and why.
  std::vector<std::string> notices;
};
// Looks at a journal left in the store, waiting up to the store's patience
// (when wait is set) while another Korvax's change is live. A cut-off change
// stays under this process's lock until it is rolled back, kept or left.
JournalSettlement SettleJournal(Session& s, std::int64_t now, bool wait);
// Undoes the cut-off change's writes, last first, as far as the game has not
// changed the same data since (a record field goes back only where it still
// holds what the change wrote, an appended notice is cut off only when it is
// still the end of its file, a created file goes only when unchanged, a
// deleted one comes back only when its name is still free), and logs
// "rolled back change N: ...".
void RollBackCutOff(Session& s, std::int64_t now);
// The change stands as far as it went: logged as "kept the cut-off change N:
// ...", its journal filed as its undo image.
void KeepCutOff(Session& s, std::int64_t now);
// Lets go of a cut-off change unsettled, for another run to settle.
void LeaveCutOff(Session& s);

// Runs work on the store itself (moving an older store in) under the
// store's lock, outside any change; false, with nothing done, while another
// Korvax holds the lock or a journal is left in the store to be settled.
bool WithStoreLock(ChangeStore& store, const std::function<void()>& work);

// The journal as it lies, looked at without taking its lock or changing
// anything (for korvax check): whether there is one, whether another
// process holds it, and what it holds.
struct JournalLook {
  bool present = false;
  bool live = false;
  ReadJournal read;
};
JournalLook LookAtJournal(const ChangeStore& store);

// Whether the change's entries may be applied to the game files as they are
// now: every file they name a regular file or none, every record inside
// PLAYER.DAT. What is wrong, else none.
std::optional<std::string> ApplyProblem(const ChangeStore& store, const JournalChange& change);

// The undo image of change id, checked. None when there is no image; a
// damaged or foreign one is set aside and what was wrong is in problem.
struct StoredImage {
  std::optional<JournalChange> change;
  std::string problem;
};
StoredImage ReadUndoImage(const ChangeStore& store, std::uint32_t id, std::int64_t now);

}  // namespace korvax
