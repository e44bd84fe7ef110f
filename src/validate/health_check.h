#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// What a finding or a note is about.
enum class FindingKind : std::uint8_t {
  Stat,
  SpouseMissing,
  SpouseSelf,
  SpouseOneSided,
  SpouseShared,
  NpcFileInvalid,
  NpcSpouseMarried,
  NpcSpouseSex,
  NpcBoth,
  PlayerFileSize,
  TooManyRecords,
  FileCaseTwins,
  LockLeft,
  LockInUse,
  ReadUnlocked,
  JournalDamaged,
  ChangeInProgress,
  UnfinishedChange,
  StoreSetAside,
  StoreInStartDirectory,
};

// The part of the game directory a kind is about.
enum class FindingGroup : std::uint8_t { Stats, Marriages, PlayerFile, Locks, Store };

// Each kind's word for scripts ("spouse-missing"), its group, and for a
// marriage what the editor's advisory says of the player or file it names.
struct FindingKindWords {
  FindingKind kind;
  std::string_view word;
  FindingGroup group;
  std::string_view trouble;
};

inline constexpr std::array kFindingKinds = {
    FindingKindWords{FindingKind::Stat, "stat", FindingGroup::Stats, {}},
    FindingKindWords{FindingKind::SpouseMissing, "spouse-missing", FindingGroup::Marriages,
                     "is married to a record that does not exist"},
    FindingKindWords{FindingKind::SpouseSelf, "spouse-self", FindingGroup::Marriages, "is married to itself"},
    FindingKindWords{FindingKind::SpouseOneSided, "spouse-one-sided", FindingGroup::Marriages,
                     "is married to a player who is not married back"},
    FindingKindWords{FindingKind::SpouseShared, "spouse-shared", FindingGroup::Marriages,
                     "is the spouse of several players"},
    FindingKindWords{FindingKind::NpcFileInvalid, "npc-file-invalid", FindingGroup::Marriages, "names no player"},
    FindingKindWords{FindingKind::NpcSpouseMarried, "npc-spouse-married", FindingGroup::Marriages,
                     "names a player who is married to a player"},
    FindingKindWords{FindingKind::NpcSpouseSex, "npc-spouse-sex", FindingGroup::Marriages,
                     "names a player of the wrong sex"},
    FindingKindWords{FindingKind::NpcBoth, "npc-both", FindingGroup::Marriages,
                     "is married to both Violet and Seth Able"},
    FindingKindWords{FindingKind::PlayerFileSize, "player-file-size", FindingGroup::PlayerFile, {}},
    FindingKindWords{FindingKind::TooManyRecords, "too-many-records", FindingGroup::PlayerFile, {}},
    FindingKindWords{FindingKind::FileCaseTwins, "file-case-twins", FindingGroup::PlayerFile, {}},
    FindingKindWords{FindingKind::LockLeft, "lock-left", FindingGroup::Locks, {}},
    FindingKindWords{FindingKind::LockInUse, "lock-in-use", FindingGroup::Locks, {}},
    FindingKindWords{FindingKind::ReadUnlocked, "read-unlocked", FindingGroup::Locks, {}},
    FindingKindWords{FindingKind::JournalDamaged, "journal-damaged", FindingGroup::Store, {}},
    FindingKindWords{FindingKind::ChangeInProgress, "change-in-progress", FindingGroup::Store, {}},
    FindingKindWords{FindingKind::UnfinishedChange, "unfinished-change", FindingGroup::Store, {}},
    FindingKindWords{FindingKind::StoreSetAside, "store-set-aside", FindingGroup::Store, {}},
    FindingKindWords{FindingKind::StoreInStartDirectory, "store-in-start-directory", FindingGroup::Store, {}},
};

// The words of the kind.
constexpr const FindingKindWords& WordsOf(FindingKind kind) { return kFindingKinds[static_cast<std::size_t>(kind)]; }

struct HealthFinding {
  FindingKind kind;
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
HealthReport CheckGameDirectory(const Session& s, const DirectoryListing& startDirectory, std::int64_t now,
                                const ReadOnlyLocking* readOnly = nullptr);

}  // namespace korvax
