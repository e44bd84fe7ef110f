/*
 * Holds the ordered table of stat repairs that PlanStatRepairs walks once from top to bottom, on
 * its own copy of a player record. Each row tests one field; on a match the row's repair is worked
 * out from the copy as it stands then and stored there, so the order of rows is part of the
 * result. ValidateStats then sets the planned values in the session's current player, shows the
 * row's title and message for each one, and saves the record. The small constructor functions keep
 * the rows readable and fill in the members a row does not use.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "session/player_record.h"

namespace korvax {

// What a check looks for in its field, compared with the field's sign.
enum class Finding : std::uint8_t { Negative, Zero, Above };

// The value a repair stores: a fixed amount, an amount per game level, or
// another field's value divided by an amount.
enum class RepairKind : std::uint8_t { Fixed, PerLevel, FromField };

// RepairedValue works this out against the record at the moment the row runs, so the same repair
// can give different values before and after another row.
struct Repair {
  RepairKind kind;
  // Read according to kind: the value itself, the factor for Level, or the divisor for the source
  // field. As a divisor it must not be 0, since RepairedValue divides by it unchecked.
  std::int32_t amount;
  // Read for FromField alone; the other two kinds leave it value-initialised.
  NumberField source;
};

constexpr Repair Fixed(std::int32_t value) { return {RepairKind::Fixed, value, {}}; }
// The product is formed in 64 bits. With 25 per level, Level 4 gives 100, while Level 2000 gives
// 50,000, too much for a field that is not four bytes wide, so kStatLimit is stored. A product
// that fits the field but exceeds its limit is stored as it is and left to that field's later
// Above row.
constexpr Repair PerLevel(std::int32_t perLevel) { return {RepairKind::PerLevel, perLevel, {}}; }
// The division drops the remainder: with divisor 4, a source of 9 gives 2 and a source of 3 gives
// 0. The source must have had its Negative row already, or a negative value would be carried over.
// It may still be too high: 1000 gives 250, which the target's own Above row then lowers to 100.
constexpr Repair FromField(NumberField source, std::int32_t divisor = 1) {
  return {RepairKind::FromField, divisor, source};
}

// A StatRepair points at its row instead of copying it, so rows must outlive the plans made from
// them, as those of the constant table do. The texts are views and need storage that lasts as
// long, such as string literals.
struct StatCheck {
  // Both the field tested and the field the repair overwrites.
  NumberField field;
  Finding finding;
  // The limit itself passes: with 12, a value of 12 is left alone and 13 is repaired.
  std::int32_t limit;  // for Above
  // The result is not tested again by the same row; only a later row for the field can still
  // correct it.
  Repair repair;
  std::string_view title;
  std::string_view message;
};

constexpr StatCheck Negative(NumberField f, Repair r, std::string_view title, std::string_view message) {
  return {f, Finding::Negative, 0, r, title, message};
}
// Kept apart from Negative because 0 is valid in other stats. For Level it runs after the
// per-level repairs, so a record with Level 0 and Strength -5 gets Strength 0 and then Level 1.
constexpr StatCheck Zero(NumberField f, Repair r, std::string_view title, std::string_view message) {
  return {f, Finding::Zero, 0, r, title, message};
}
// The limit is separate from the repair because the two can differ: Hitpoints are tested against
// kStatLimit but take the value of HitMax. The HitMax row must therefore come first; otherwise
// Hitpoints could copy a maximum not yet lowered, and no later row would catch it.
constexpr StatCheck Above(NumberField f, std::int32_t limit, Repair r, std::string_view title,
                          std::string_view message) {
  return {f, Finding::Above, limit, r, title, message};
}

// Titles are handed to ShowMessage as they stand. This one and kNoticeFlush differ only in the
// leading space, so merging them would change the titles passed on.
inline constexpr std::string_view kNotice = " Korvax Notice:";
inline constexpr std::string_view kNoticeFlush = "Korvax Notice:";
inline constexpr std::string_view kAdvisory = "Advisory:";

// The repairs in the order they run; later ones see what earlier ones set.
// A Level of 0 or above 12 is mended only near the end, so the per-level
// repairs before that may use it as it stands.
inline constexpr std::array<StatCheck, 49> kStatChecks = {{
    Negative(field::Level, Fixed(1), kNotice, " Game Level stat was negative.  Reset to Level 1."),
    Negative(field::HitPoints, PerLevel(20), kAdvisory, " Reset negative Hitpoints to 20 Points * Game Level."),
    Negative(field::HitMax, PerLevel(20), kAdvisory,
             " Reset negative Max Hitpoints to Level * 20. |User will need to adjust field for Level 2+ player."),
    Negative(field::Defense, PerLevel(20), kNoticeFlush,
             " Reset negative Defense points to 20 points * Level. |User will need to adjust field to proper amount."),
    Negative(field::Strength, PerLevel(25), kNoticeFlush,
             " Reset negative Strength points to 25 points * Level. |User will need to adjust field to proper amount."),
    Negative(field::Charm, PerLevel(15), kNoticeFlush,
             " Reset negative Charm points to 15 points * Level. |User will need to adjust field to proper amount."),
    Negative(field::Experience, PerLevel(100), kNoticeFlush,
             " Reset negative Experience points to 100 points * Level. |User will need to adjust field to proper "
             "amount."),
    Negative(field::GoldInHand, PerLevel(1000), kNoticeFlush,
             " Reset negative Gold in Hand to 1000 points * Level. |User will need to adjust field to proper amount."),
    Negative(field::GoldInBank, PerLevel(10000), kNoticeFlush,
             " Reset negative Bank Gold to 10,000 * Level. |User will need to adjust field to proper amount."),
    Negative(field::Gems, PerLevel(5), kAdvisory,
             " Reset negative Gems field to Level * 5 gems. |User will need to adjust field to proper amount."),
    Negative(field::ForestFights, PerLevel(10), kNoticeFlush,
             " Reset negative Forest Fights to 10 * Level. |User will need to adjust field to proper amount."),
    Negative(field::PlayerFights, Fixed(4), kNoticeFlush,
             " Reset negative Player Fights to 4. |User will need to adjust field to proper amount."),
    Negative(field::WarriorSkills, Fixed(1), kAdvisory,
             " Reset negative DK Skill Points to 1.  |User will need to adjust field to proper amount."),
    Negative(field::MysticSkills, Fixed(1), kAdvisory,
             " Reset negative Mystical Skill Points to 1.  |User will need to adjust field to proper amount."),
    Negative(field::ThiefSkills, Fixed(1), kAdvisory,
             " Reset negative Thieving Skill Points to 1. |User will need to adjust field to proper amount."),
    Negative(field::WarriorUses, FromField(field::WarriorSkills, 4), kNoticeFlush,
             " Reset negative Death Knight Skill Use Points to 1. |Used amount player is entitled to each day."),
    Negative(field::MysticUses, FromField(field::MysticSkills), kNoticeFlush,
             " Reset negative Mystical Skill Use Points to 1. |Used player's Mystical Skill points for valid Uses "
             "amount."),
    Negative(field::ThiefUses, FromField(field::ThiefSkills, 4), kNoticeFlush,
             " Reset negative Thieving Skill Use Points to 1. |Used amount player is entitled to each day."),
    Negative(field::TimesLaid, Fixed(0), kNotice, " Lays stat was negative. Reset to zero."),
    Negative(field::Kids, Fixed(0), kNotice, " Kids stat was negative. Reset to zero."),
    Negative(field::GamesWon, Fixed(0), kNotice, " Games Won stat was negative. Reset to zero."),
    Negative(field::WarriorKills, Fixed(0), kNotice, " Player Kills stat was negative. Reset to zero."),
    Negative(field::WeaponNum, Fixed(1), kNotice, " Weapon Number stat was negative.  Reset to 1."),
    Negative(field::ArmourNum, Fixed(1), kNotice, " Armour Number stat was negative.  Reset to 1."),
    Zero(field::Level, Fixed(1), kNotice, " Game Level stat was Zero.  Reset to Level 1."),
    Above(field::HitMax, kStatLimit, Fixed(kStatLimit), kAdvisory,
          " Reset above-range Max Hitpoints to 32,000 points."),
    Above(field::HitPoints, kStatLimit, FromField(field::HitMax), kAdvisory,
          " Reset above-range Hitpoints to match Max Hitpoints."),
    Above(field::ForestFights, kStatLimit, Fixed(kStatLimit), kAdvisory,
          " Reset above-range Forest Fights to 32,000 points."),
    Above(field::PlayerFights, kStatLimit, Fixed(kStatLimit), kAdvisory,
          " Reset above-range Player Fights to 32,000 points."),
    Above(field::Strength, kStatLimit, Fixed(kStatLimit), kAdvisory,
          " Reset above-range Strength Points to 32,000 points."),
    Above(field::Defense, kStatLimit, Fixed(kStatLimit), kAdvisory,
          " Reset above-range Defense Points to 32,000 points."),
    Above(field::Charm, kStatLimit, Fixed(kStatLimit), kAdvisory, " Reset above-range Charm Points to 32,000 points."),
    Above(field::Gems, kStatLimit, Fixed(kStatLimit), kAdvisory, " Reset above-range Gems on Hand to 32,000."),
    Above(field::GoldInHand, MoneyLimit, Fixed(MoneyLimit), kAdvisory, " Reset above-range Gold on Hand to 2 Billion."),
    Above(field::GoldInBank, MoneyLimit, Fixed(MoneyLimit), kAdvisory, " Reset above-range Gold in Bank to 2 Billion."),
    Above(field::Experience, MoneyLimit, Fixed(MoneyLimit), kAdvisory,
          " Reset above-range Experience to 2 Billion points."),
    Above(field::TimesLaid, kStatLimit, Fixed(kStatLimit), kNotice, " Reset above-range Lays to 32,000."),
    Above(field::Kids, kStatLimit, Fixed(kStatLimit), kNotice, " Reset above-range Kids to 32,000."),
    Above(field::GamesWon, kStatLimit, Fixed(kStatLimit), kNotice, " Reset above-range Games Won to 32,000."),
    Above(field::WarriorKills, kStatLimit, Fixed(kStatLimit), kNotice, " Reset above-range Player Kills to 32,000."),
    Above(field::WarriorSkills, 100, Fixed(100), kNoticeFlush, " Reset above-range Death Knight Skill Points to 100. "),
    Above(field::MysticSkills, 100, Fixed(100), kNoticeFlush, " Reset above-range Mystical Skill Points to 100. "),
    Above(field::ThiefSkills, 100, Fixed(100), kNoticeFlush, " Reset above-range Thieving Skill Points to 100. "),
    Above(field::WarriorUses, 100, Fixed(100), kNoticeFlush,
          " Reset above-range Death Knight Skill Use Points to 100. "),
    Above(field::MysticUses, 100, Fixed(100), kNoticeFlush, " Reset above-range Mystical Skill Use Points to 100. "),
    Above(field::ThiefUses, 100, Fixed(100), kNoticeFlush, " Reset above-range Thieving Skill Use Points to 100. "),
    Above(field::Level, 12, Fixed(12), kNotice, " Game Level stat exceeded 12.  Reset to Level 12."),
    Above(field::WeaponNum, 15, Fixed(15), kNotice,
          " Weapon Number stat exceeded 15.  Reset to Level 15. |LORD does not work well with Weapon/Armour #'s that "
          "are non-standard."),
    Above(field::ArmourNum, 15, Fixed(15), kNotice,
          " Armour Number stat exceeded 15.  Reset to Level 15. |LORD does not work well with Weapon/Armour #'s that "
          "are non-standard."),
}};

}  // namespace korvax
