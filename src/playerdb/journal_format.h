#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvax {

// A change over several game files, as its journal records it: one line of
// text per entry, so that the same lines can be kept, read and compared by
// eye. The first line names the format's version, the change's ID and what
// the change did; each following line is one write, made in that order:
//
//   korvax-change 1 <id> <description to the end of the line>
//   record <path> <record number> <bytes before or -> <bytes after>
//   append <path> <length before or -> <bytes appended>
//   create <path> <content>
//   delete <path> <content>
//
// Bytes are written in hex ("-" for none: a record past the end, a file that
// was not there); a path or the description has %XX for the bytes that would
// break a line or a field (%, blanks in a path, control bytes, bytes above
// 126). The lines of several changes may follow one another.

struct JournalEntry {
  enum class Kind { Record, Append, Create, Delete };
  Kind kind;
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
};

inline constexpr int kJournalVersion = 1;

// The header line and the entry lines, each ended by a line feed.
std::string FormatChangeHeader(const JournalChange& change);
std::string FormatJournalEntry(const JournalEntry& entry);
// The header line and then every entry's line.
std::string FormatChange(const JournalChange& change);

// The changes the text holds, in order. Reading stops at the first line that
// is cut short or does not parse: only the last line of a journal can be
// torn, and the write it announced was never made.
std::vector<JournalChange> ParseJournal(std::string_view text);

}  // namespace korvax
