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

// Korvax.JNL in the start directory, beside the configuration; tests move it.
std::string& JournalFile();

class ChangeScope {
 public:
  // A scope opened inside another joins it: the outer one commits both.
  explicit ChangeScope(std::string description);
  // Without Commit (an error left the change), the journal stays.
  ~ChangeScope();
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

  void Commit();

 private:
  bool outer_;
};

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
