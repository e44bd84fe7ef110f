#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"
#include "session/session.h"

namespace korvax {

// The health report of a game directory: what the repair would change in
// each record, marriages the records and the NPC marriage files disagree
// on, lock files left behind, and a player file the game cannot use whole.
// It changes nothing: every file is read, under its lock, opened for
// reading only, and nothing found is repaired or deleted.

struct HealthFinding {
  // What kind of finding, one word for scripts: "stat", "spouse-missing", ...
  std::string kind;
  std::optional<std::size_t> record;
  // The player's name (codes removed) for a record, else the file concerned.
  std::string where;
  // One sentence for the operator, UTF-8.
  std::string text;
  // The particulars for scripts, added to the JSON object of the finding.
  nlohmann::ordered_json detail = nlohmann::ordered_json::object();
};

struct HealthReport {
  std::size_t records = 0;
  // How the game's files are spelled: "upper case", "lower case" or "mixed
  // case (...)" naming each; it tells which DOS emulator wrote them.
  std::string fileCase;
  std::vector<HealthFinding> findings;
  // What is worth knowing but wrong with nothing: a lock in use by a live
  // program, files read without locks. Shaped as findings.
  std::vector<HealthFinding> notes;
};

// startDirectory is the listing of the directory the program started in,
// taken before any of its files was read. now is the time in seconds since
// 1970, for the age of the locks. With readOnly, the files were read under
// it (lock_file.h): the locks it read past are reported as left, and the
// files it read without a lock are noted. A lock younger than the stale
// time is one in use.
HealthReport CheckGameDirectory(Session& s, const DirectoryListing& startDirectory, std::int64_t now,
                                const ReadOnlyLocking* readOnly = nullptr);

// The age as the report shows it: "42 s", "5 min", "3 h", "2 days".
std::string AgeText(std::int64_t seconds);

}  // namespace korvax
