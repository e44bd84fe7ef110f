#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "session/player_record.h"

namespace korvax {

// Every interpreted field of a player record under its name, in the order
// of the record's bytes: what the command line and reports call a field.
// A text field has a non-zero maxLength; a number field a non-zero size.
struct RecordField {
  std::string_view name;
  NumberField number;
  TextField text;
  constexpr bool IsText() const { return text.maxLength > 0; }
  // Its first byte, and its length with a text's length byte.
  constexpr std::size_t Offset() const { return IsText() ? text.offset : number.offset; }
  constexpr std::size_t Length() const { return IsText() ? text.maxLength + 1u : number.size; }
};

namespace record_fields {
constexpr RecordField Of(std::string_view name, NumberField f) { return {name, f, {0, 0}}; }
constexpr RecordField Of(std::string_view name, TextField f) { return {name, {0, 0, false}, f}; }
}  // namespace record_fields

// Each name is spelled once, so a name cannot drift from its field.
#define KORVAX_FIELD(name) record_fields::Of(#name, field::name)
inline constexpr std::array kRecordFields = {
    KORVAX_FIELD(Nickname),         KORVAX_FIELD(RealName),         KORVAX_FIELD(HitPoints),
    KORVAX_FIELD(BadStatValue),     KORVAX_FIELD(DaysGone),         KORVAX_FIELD(HitMax),
    KORVAX_FIELD(WeaponNum),        KORVAX_FIELD(WeaponName),       KORVAX_FIELD(SeenMaster),
    KORVAX_FIELD(ForestFights),     KORVAX_FIELD(PlayerFights),     KORVAX_FIELD(GoldInHand),
    KORVAX_FIELD(GoldInBank),       KORVAX_FIELD(Defense),          KORVAX_FIELD(Strength),
    KORVAX_FIELD(Charm),            KORVAX_FIELD(SeenDragon),       KORVAX_FIELD(SeenVioletOrBard),
    KORVAX_FIELD(Level),            KORVAX_FIELD(LastTimeOn),       KORVAX_FIELD(ArmourName),
    KORVAX_FIELD(ArmourNum),        KORVAX_FIELD(IsPlayerDead),     KORVAX_FIELD(AsleepAtInn),
    KORVAX_FIELD(Gems),             KORVAX_FIELD(Experience),       KORVAX_FIELD(SexOfPlayer),
    KORVAX_FIELD(HeardBardSing),    KORVAX_FIELD(DayLastReincarnated), KORVAX_FIELD(TimesLaid),
    KORVAX_FIELD(MagicallyDelicious), KORVAX_FIELD(OnNow),          KORVAX_FIELD(DayOnNowLastUsed),
    KORVAX_FIELD(TimeCameInGame),   KORVAX_FIELD(SkillClass),       KORVAX_FIELD(HasHorse),
    KORVAX_FIELD(Kids),             KORVAX_FIELD(GamesWon),         KORVAX_FIELD(WarriorSkills),
    KORVAX_FIELD(MysticSkills),     KORVAX_FIELD(ThiefSkills),      KORVAX_FIELD(WarriorUses),
    KORVAX_FIELD(MysticUses),       KORVAX_FIELD(ThiefUses),        KORVAX_FIELD(MarriedTo),
    KORVAX_FIELD(WarriorKills),     KORVAX_FIELD(WeirdForestEvent), KORVAX_FIELD(HighSpirits),
    KORVAX_FIELD(FlirtedPlayer),
};
#undef KORVAX_FIELD

// The record on disk with one program's changes laid onto it: every field
// that changed assigned (see PlayerRecord), and every field whose bytes
// differ between base (the record as that program read it) and changed, is
// taken whole from changed, and so is every byte outside the fields that
// differs; the rest stays as onDisk has it, so what another program wrote
// there meanwhile is kept. The result keeps changed's assignments. Where
// onDisk equals base the result is changed itself.
// The bytes between the fields are no field the program knows; each counts
// on its own.
PlayerRecord MergeChanges(const PlayerRecord& onDisk, const PlayerRecord& base, const PlayerRecord& changed);
// The reverse, for taking a change back: every field (and byte outside the
// fields) that onDisk still holds as written gets its value from before;
// what another program has changed since stays as onDisk has it.
PlayerRecord RestoreUnchanged(const PlayerRecord& onDisk, const PlayerRecord& written, const PlayerRecord& before);

// A unit in which changes are laid on and taken back: a named field whole,
// or one byte between the fields (field is then nullptr).
struct RecordUnit {
  std::size_t offset;
  std::size_t length;
  const RecordField* field;
  bool operator==(const RecordUnit&) const = default;
};
// The units whose bytes differ between a and b, in the order of the record.
std::vector<RecordUnit> DifferingUnits(const PlayerRecord& a, const PlayerRecord& b);

// The field of that name, without regard to case, or nullptr.
const RecordField* FindRecordField(std::string_view name);
// The named field at the number field's offset, or nullptr.
const RecordField* RecordFieldOf(NumberField f);
const RecordField* RecordFieldOf(TextField f);

}  // namespace korvax
