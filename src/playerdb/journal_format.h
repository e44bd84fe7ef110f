#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvax {

// A change as its journal records it, and as its undo image keeps it: one
// line of text per item, so that the lines can be kept, read and compared
// by eye. The first line names the format, the change's ID, the process and
// host that made it, when it began and what it is; each write follows in
// the order it was made, each with what it replaced:
//
//   korvax-change 2 <id> <pid> <host> <start> <description> <crc>
//   record <file> <record number> <bytes before or -> <bytes after> <crc>
//   append <file> <length before or -> <bytes appended> <crc>
//   create <file> <content> <crc>
//   delete <file> <content> <crc>
//   words <what the log says of the change as it stands> <crc>
//   complete <crc>
//
// A file is named by its plain name in the game directory. "complete" says
// the change stands whole with the writes before it: the log's line may be
// written for it as it stands. Bytes are written in hex ("-" for none: a
// record past the end, a file that was not there); a name, the host or the
// texts have %XX for the bytes that would break a line or a field (%,
// blanks but in the texts, control bytes, bytes above 126). <crc> is the
// crc32 of every byte before it, from the start of the text, in 8 hex
// digits: each line seals all that came before it, so one changed bit
// anywhere is found, and a line cut short is the last one, whose write was
// never made.

struct JournalEntry {
  enum class Kind { Record, Append, Create, Delete };
  Kind kind;
  // The file, by its name in the game directory ("PLAYER.DAT", "mail3.dat").
  std::string path;
  std::uint32_t record = 0;               // Record only
  std::optional<std::uint64_t> length;   // Append: the file's length before; none when it was missing
  std::optional<std::string> before;     // Record: the bytes it replaced; none past the end
  std::string bytes;                     // the record written, the bytes appended, the file created or deleted

  bool operator==(const JournalEntry&) const = default;
};

struct JournalChange {
  std::string id;
  std::string description;
  std::vector<JournalEntry> entries;
  // Who made the change and when it began (seconds since 1970).
  std::int64_t pid = 0;
  std::string host = {};
  std::int64_t started = 0;
  // The log's text for the change after its first `entries` writes, in the
  // order they were written, and the points (after so many writes) at which
  // it stood whole.
  struct Words {
    std::size_t entries = 0;
    std::string text;
    bool operator==(const Words&) const = default;
  };
  std::vector<Words> words = {};
  std::vector<std::size_t> complete = {};
  // Where each entry's line begins in the text read, to cut the text back
  // to the point before it.
  std::vector<std::uint64_t> entryStarts = {};

  // The log's text after the first n writes, or the description when no
  // words were written by then.
  std::string WordsAt(std::size_t n) const;
  // The words after all its writes as UTF-8, as the words are written: the
  // description, which is in the code page, converted when there are none.
  std::string LastWordsUtf8() const;
};

inline constexpr int kJournalVersion = 2;

// Writes a change's lines one after the other, each with its checksum over
// all before it.
class JournalWriter {
 public:
  std::string Header(const JournalChange& change);
  std::string Entry(const JournalEntry& entry);
  std::string Words(std::string_view text);
  std::string Complete();

 private:
  std::string Line(std::string content);
  std::uint32_t crc_ = 0;
};

// The whole text of a change: header, entries, words and complete marks in
// the order they were read.
std::string FormatChange(const JournalChange& change);

// What a journal's or an image's text holds.
struct ReadJournal {
  enum class State {
    // Nothing, or a header cut short before it was whole: no write of the
    // change can have been made.
    Empty,
    Whole,
    // Not to be applied: damaged, foreign, or in a format this Korvax does
    // not read; `damage` says which.
    Damaged,
  };
  State state = State::Empty;
  JournalChange change;
  std::string damage;
};
ReadJournal ReadJournalText(std::string_view text);

// The crc32 of the bytes, and as the lines carry it: eight lower-case hex
// digits.
std::uint32_t Checksum(std::string_view bytes);
std::string CrcText(std::uint32_t crc);

// Whether the name is one of the game's own files that a change may write:
// PLAYER.DAT, MARRAGE.DAT, MARBARD.DAT, LOGNOW.TXT, MAIL<n>.DAT, Info.<n>
// or DO<n>.BAT, in any case, and nothing more (no directory, no "..").
bool IsGameFileName(std::string_view name);
// What is wrong with an entry as it stands, before any file is looked at:
// a name that is not one of the game's, a record image that is not 236
// bytes, a record beyond those Korvax writes, a record entry for another
// file than PLAYER.DAT or another entry for it. None when nothing is.
std::optional<std::string> EntryProblem(const JournalEntry& entry);

}  // namespace korvax
