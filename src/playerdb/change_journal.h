#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "playerdb/journal_format.h"

namespace korvax {

// A change over several game files (a marriage, a Clean Slate, a new day)
// is made all or nothing. While a ChangeScope is open, every write through
// the door first puts the bytes it replaces and the bytes it writes into the
// journal and forces them to the disk; only then does the game file change.
// The journal is created with the first such write, so a change that writes
// nothing leaves no trace, and Commit removes it once every write is made. A
// journal found at the next start belongs to a change the program did not
// finish (an error, a kill, a power loss), and can be rolled back from it.
//
// Every operator's command is a change too, so that its writes can be logged
// and undone: the scope keeps each write's before- and after-image in memory
// as well. A command that writes a single record (a field edit) cannot be
// left half done, as one record is written whole; its scope keeps the
// journal off the disk until the change writes anything else, or until a
// change over several files opens inside it.

// Korvax.JNL in the start directory, beside the configuration; tests move it.
std::string& JournalFile();

class ChangeScope {
 public:
  enum class Journal {
    EveryWrite,       // on the disk before the first write
    BeyondOneRecord,  // on the disk once the change writes more than one record
  };
  // A scope opened inside another joins it: the outer one commits both. An
  // inner scope that journals every write makes the whole change do so from
  // then on, and gives its description to an outer one that has none.
  explicit ChangeScope(std::string description, Journal journal = Journal::EveryWrite);
  // Without Commit (an error left the change), the journal stays.
  ~ChangeScope();
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

  void Commit();

  // The change's writes so far, oldest first, each with the bytes it
  // replaced; and what the commands said the change is (see NameChange).
  const JournalChange& Writes() const;
  const std::string& Words() const;
  bool FieldsFollowWords() const;

 private:
  bool outer_;
};

// Within a change, what the change log is to call it where its words say it
// better than a list of fields ("New Day", "deleted"); with fieldsFollow the
// fields it changed are still listed after them ("repair: Gems -1 -> 0").
void NameChange(std::string words, bool fieldsFollow);

// The door's hooks, called at the last moment before each write, under the
// file's lock where the write takes one; they do nothing outside a change.
void JournalRecordWrite(std::string_view path, std::uint32_t record,
                        std::optional<std::span<const std::uint8_t>> before, std::span<const std::uint8_t> after);
bool ChangeActive();
void JournalAppend(std::string_view path, std::string_view bytes);
void JournalCreate(std::string_view path, std::string_view content);
void JournalDelete(std::string_view path);

// The change a journal left behind names, or none; a journal torn before its
// first write was made is removed without a word.
std::optional<JournalChange> UnfinishedChange();
// Undoes the change's writes, last first, as far as the game has not
// changed the same data since: a record field goes back only where it still
// holds what the change wrote, an appended notice is cut off only when it is
// still the end of its file, a created file goes only when unchanged, a
// deleted one comes back only when its name is still free.
void RollBackChange(const JournalChange& change);
// Removes the journal: the change stands as far as it went.
void DiscardJournal();

}  // namespace korvax
