#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playerdb/journal_format.h"
#include "session/player_record.h"

namespace korvax {

// What a change did, folded from its writes in the order they were made:
// each record as the change found it and as it left it, and each file it
// created or deleted as it was before and after (none for no file). The
// log's words and undo both read a change this way.

// A record's bytes as a journal line holds them.
PlayerRecord RecordImage(std::string_view bytes);

struct RecordImages {
  // The file, by its name in the game directory as the change names it.
  std::string path;
  std::uint32_t record = 0;
  // Before the change's first write of it (a record it added past the end
  // counts as found as it was first written), and after its last.
  PlayerRecord before;
  PlayerRecord after;
};
std::vector<RecordImages> RecordImagesOf(const JournalChange& change);

// Only creations and deletions say what a whole file held; an append says
// nothing of the rest of the file.
struct FileImages {
  std::string path;
  std::optional<std::string> before;
  std::optional<std::string> after;
};
std::vector<FileImages> FileImagesOf(const JournalChange& change);

}  // namespace korvax
