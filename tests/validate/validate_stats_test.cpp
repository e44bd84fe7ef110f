/*
 * Runs ValidateStats on a player whose fields have been put out of range and checks the message
 * boxes shown, their order and the record then stored on disk. kChecks is the reference for the
 * numbered checks: one test walks it row by row, and the order cases name its rows by number. The
 * fixture writes a valid record, Validate changes only the copy in memory and closes the boxes,
 * and ExpectBoxes and ReadPlayer look at the outcome.
 */
#include "validate/validate_stats.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// Titles are compared letter for letter: kNotice and kNoticeFlush differ only in the leading
// space. These strings must stay above kChecks, which copies them while the globals are set up in
// order of definition.
const std::string kNotice = " Korvax Notice:";
const std::string kNoticeFlush = "Korvax Notice:";
const std::string kAdvisory = "Advisory:";
const std::string kAdjust = "|User will need to adjust field to proper amount.";
const std::string kNonStandard = "|LORD does not work well with Weapon/Armour #'s that are non-standard.";

// One check set off alone on the base player (Level 4, Warrior Skills 8,
// Mystic Skills 37, Thief Skills 20, Hit Max 100): the value that sets it
// off, the value it stores, and its box.
struct Check {
  // Counts from 1 without gaps, in table order, because CheckNumber finds a row by its position.
  int number;
  NumberField field;
  std::int32_t found;
  // The value on disk afterwards; the rest of the base player must be unchanged.
  std::int32_t repaired;
  std::string title;
  std::string message;
};

// The repaired values follow from the base player. At Level 4, negative Hitpoints become 4 * 20 =
// 80 and Bank Gold 4 * 10,000 = 40,000. Use points come from the matching skill: Warrior 8 / 4 =
// 2, Thief 20 / 4 = 5, Mystic the full 37. Hitpoints above range drop to the base Hit Max of 100.
// The above-range rows each start one past the bound, such as 101 for a limit of 100.
const std::vector<Check> kChecks = {
    {1, field::Level, -3, 1, kNotice, " Game Level stat was negative.  Reset to Level 1."},
    {2, field::HitPoints, -5, 80, kAdvisory, " Reset negative Hitpoints to 20 Points * Game Level."},
    {3, field::HitMax, -5, 80, kAdvisory,
     " Reset negative Max Hitpoints to Level * 20. |User will need to adjust field for Level 2+ player."},
    {4, field::Defense, -1, 80, kNoticeFlush, " Reset negative Defense points to 20 points * Level. " + kAdjust},
    {5, field::Strength, -1, 100, kNoticeFlush, " Reset negative Strength points to 25 points * Level. " + kAdjust},
    {6, field::Charm, -1, 60, kNoticeFlush, " Reset negative Charm points to 15 points * Level. " + kAdjust},
    {7, field::Experience, -1, 400, kNoticeFlush, " Reset negative Experience points to 100 points * Level. " + kAdjust},
    {8, field::GoldInHand, -1, 4000, kNoticeFlush, " Reset negative Gold in Hand to 1000 points * Level. " + kAdjust},
    {9, field::GoldInBank, -1, 40000, kNoticeFlush, " Reset negative Bank Gold to 10,000 * Level. " + kAdjust},
    {10, field::Gems, -1, 20, kAdvisory, " Reset negative Gems field to Level * 5 gems. " + kAdjust},
    {11, field::ForestFights, -1, 40, kNoticeFlush, " Reset negative Forest Fights to 10 * Level. " + kAdjust},
    {12, field::PlayerFights, -1, 4, kNoticeFlush, " Reset negative Player Fights to 4. " + kAdjust},
    {13, field::WarriorSkills, -1, 1, kAdvisory, " Reset negative DK Skill Points to 1.  " + kAdjust},
    {14, field::MysticSkills, -1, 1, kAdvisory, " Reset negative Mystical Skill Points to 1.  " + kAdjust},
    {15, field::ThiefSkills, -1, 1, kAdvisory, " Reset negative Thieving Skill Points to 1. " + kAdjust},
    {16, field::WarriorUses, -1, 2, kNoticeFlush,
     " Reset negative Death Knight Skill Use Points to 1. |Used amount player is entitled to each day."},
    // The whole skill, not a quarter of it.
    {17, field::MysticUses, -1, 37, kNoticeFlush,
     " Reset negative Mystical Skill Use Points to 1. |Used player's Mystical Skill points for valid Uses amount."},
    {18, field::ThiefUses, -1, 5, kNoticeFlush,
     " Reset negative Thieving Skill Use Points to 1. |Used amount player is entitled to each day."},
    {19, field::TimesLaid, -1, 0, kNotice, " Lays stat was negative. Reset to zero."},
    {20, field::Kids, -1, 0, kNotice, " Kids stat was negative. Reset to zero."},
    {21, field::GamesWon, -1, 0, kNotice, " Games Won stat was negative. Reset to zero."},
    {22, field::WarriorKills, -1, 0, kNotice, " Player Kills stat was negative. Reset to zero."},
    {23, field::WeaponNum, -1, 1, kNotice, " Weapon Number stat was negative.  Reset to 1."},
    {24, field::ArmourNum, -1, 1, kNotice, " Armour Number stat was negative.  Reset to 1."},
    {25, field::Level, 0, 1, kNotice, " Game Level stat was Zero.  Reset to Level 1."},
    {26, field::HitMax, 32001, 32000, kAdvisory, " Reset above-range Max Hitpoints to 32,000 points."},
    {27, field::HitPoints, 32001, 100, kAdvisory, " Reset above-range Hitpoints to match Max Hitpoints."},
    {28, field::ForestFights, 32001, 32000, kAdvisory, " Reset above-range Forest Fights to 32,000 points."},
    {29, field::PlayerFights, 32001, 32000, kAdvisory, " Reset above-range Player Fights to 32,000 points."},
    {30, field::Strength, 32001, 32000, kAdvisory, " Reset above-range Strength Points to 32,000 points."},
    {31, field::Defense, 32001, 32000, kAdvisory, " Reset above-range Defense Points to 32,000 points."},
    {32, field::Charm, 32001, 32000, kAdvisory, " Reset above-range Charm Points to 32,000 points."},
    {33, field::Gems, 32001, 32000, kAdvisory, " Reset above-range Gems on Hand to 32,000."},
    {34, field::GoldInHand, MoneyLimit + 1, MoneyLimit, kAdvisory, " Reset above-range Gold on Hand to 2 Billion."},
    {35, field::GoldInBank, MoneyLimit + 1, MoneyLimit, kAdvisory, " Reset above-range Gold in Bank to 2 Billion."},
    {36, field::Experience, MoneyLimit + 1, MoneyLimit, kAdvisory,
     " Reset above-range Experience to 2 Billion points."},
    {37, field::TimesLaid, 32001, 32000, kNotice, " Reset above-range Lays to 32,000."},
    {38, field::Kids, 32001, 32000, kNotice, " Reset above-range Kids to 32,000."},
    {39, field::GamesWon, 32001, 32000, kNotice, " Reset above-range Games Won to 32,000."},
    {40, field::WarriorKills, 32001, 32000, kNotice, " Reset above-range Player Kills to 32,000."},
    {41, field::WarriorSkills, 101, 100, kNoticeFlush, " Reset above-range Death Knight Skill Points to 100. "},
    {42, field::MysticSkills, 101, 100, kNoticeFlush, " Reset above-range Mystical Skill Points to 100. "},
    {43, field::ThiefSkills, 101, 100, kNoticeFlush, " Reset above-range Thieving Skill Points to 100. "},
    {44, field::WarriorUses, 101, 100, kNoticeFlush, " Reset above-range Death Knight Skill Use Points to 100. "},
    {45, field::MysticUses, 101, 100, kNoticeFlush, " Reset above-range Mystical Skill Use Points to 100. "},
    {46, field::ThiefUses, 101, 100, kNoticeFlush, " Reset above-range Thieving Skill Use Points to 100. "},
    {47, field::Level, 13, 12, kNotice, " Game Level stat exceeded 12.  Reset to Level 12."},
    {48, field::WeaponNum, 16, 15, kNotice, " Weapon Number stat exceeded 15.  Reset to Level 15. " + kNonStandard},
    {49, field::ArmourNum, 16, 15, kNotice, " Armour Number stat exceeded 15.  Reset to Level 15. " + kNonStandard},
};

// A number outside the table makes at() throw, so a mistyped check number fails the test instead
// of reading past the end.
const Check& CheckNumber(int n) { return kChecks.at(static_cast<std::size_t>(n - 1)); }

using FieldValues = std::vector<std::pair<NumberField, std::int32_t>>;

// The player is record 1 of two, so a save to the wrong record shows.
struct ValidateStatsTest : ::testing::Test {
  // The order of declaration matters: t is built from dir and s refers into t. On the way out t is
  // destroyed before the directory it was given.
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  PlayerRecord base;

  void SetUp() override {
    base = MakePlayer("Bob");
    // 37 tells a whole skill from a quarter of one, which would be 9.
    base.Set(field::MysticSkills, 37);
    base.Set(field::ThiefSkills, 20);
    dir.WritePlayers({MakePlayer("First"), base});
    s.CurrentIndex = RecordNumber(1);
    // Needs the players written and CurrentIndex set first.
    LoadCurrentPlayer(s);
  }

  // Runs the repair with the fields set in memory, closing each box it shows
  // with Enter; a box more than expected runs the key script dry.
  void Validate(const FieldValues& set, std::size_t boxes) {
    // Only memory changes here; the disk keeps its old record until ValidateStats saves.
    for (const auto& [f, value] : set) s.CurrentPlayer.Set(f, value);
    for (std::size_t i = 0; i < boxes; ++i) t.console.Push(Key::Char(kEnter));
    ValidateStats(s);
    EXPECT_EQ(t.console.PendingKeys(), 0u) << "fewer boxes than expected";
  }

  // Expects exactly these boxes in this order. The size check keeps the loop from indexing past
  // the dialogs, but it leaves only this function, so the caller's checks on the stored record
  // still run.
  void ExpectBoxes(const std::vector<int>& checks) {
    ASSERT_EQ(t.dialogs.size(), checks.size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
      const Check& c = CheckNumber(checks[i]);
      EXPECT_EQ(t.dialogs[i].kind, "message") << "box " << i;
      EXPECT_EQ(t.dialogs[i].title, c.title) << "check " << c.number;
      EXPECT_EQ(t.dialogs[i].text, c.message) << "check " << c.number;
    }
  }
};

TEST_F(ValidateStatsTest, EachCheckAloneRepairsItsFieldAndSaysSo) {
  for (const Check& c : kChecks) {
    SCOPED_TRACE("check " + std::to_string(c.number));
    // The round before left a repaired player in memory and its box in the list; both must go, or
    // this check would not be alone.
    s.CurrentPlayer = base;
    t.dialogs.clear();
    Validate({{c.field, c.found}}, 1);
    ExpectBoxes({c.number});
    PlayerRecord expected = base;
    expected.Set(c.field, c.repaired);
    // Whole records are compared, so a repair that also touched another field would fail.
    EXPECT_EQ(dir.ReadPlayer(1).Raw(), expected.Raw());
  }
  EXPECT_EQ(dir.ReadPlayer(0), MakePlayer("First"));
}

TEST_F(ValidateStatsTest, ACleanRecordShowsNothingAndIsStillSaved) {
  // Values at the very edge of their ranges are not touched.
  FieldValues edges = {{field::Gems, 6},           {field::GoldInHand, MoneyLimit}, {field::Level, 12},
                       {field::WarriorSkills, 100}, {field::HitMax, 32000},          {field::WeaponNum, 15}};
  Validate(edges, 0);
  EXPECT_TRUE(t.dialogs.empty());
  PlayerRecord expected = base;
  for (const auto& [f, value] : edges) expected.Set(f, value);
  // The edge values were set only in memory, so finding them on disk proves the save took place
  // although no box was shown.
  EXPECT_EQ(dir.ReadPlayer(1), expected);
}

struct OrderCase {
  std::string name;
  // Values as put in memory before any check runs. WarriorSkills 200 counts as negative, as it
  // does in a signed byte, where it is 200 - 256 = -56; so check 13 fires and sets it to 1, and
  // check 41 has nothing left to do.
  FieldValues set;
  std::vector<int> checks;
  // Names just the fields worth checking; OrderTest looks at no others. When all skills and uses
  // are negative, the skills become 1 first, so WarriorUses ends at 1 / 4 = 0 and MysticUses at 1.
  // When Hit Max and Hitpoints are both too high, Hitpoints end at 32000, not 100.
  FieldValues expected;
};
// GoogleTest finds this by argument lookup and prints the case name instead of raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// With Level 0, check 2 stores 0 * 20 = 0 before check 25 raises the level to 1; with Level 50,
// Strength becomes 50 * 25 = 1250 before check 47 caps the level at 12. A signed 16-bit field ends
// at 32767: 1311 * 25 = 32775 does not fit and is stored as 32000 with no box from check 30, while
// 1310 * 25 = 32750 fits, is stored as it is and then brings that box.
const std::vector<OrderCase> kOrderCases = {
    {"ZeroLevelMultipliesHitPointsByZero", {{field::Level, 0}, {field::HitPoints, -5}}, {2, 25},
     {{field::HitPoints, 0}, {field::Level, 1}}},
    {"HighLevelMultipliesBeforeItIsCapped", {{field::Level, 50}, {field::Strength, -1}}, {5, 47},
     {{field::Strength, 1250}, {field::Level, 12}}},
    {"HitPointsFollowTheCappedHitMax", {{field::HitMax, 32700}, {field::HitPoints, 32500}}, {26, 27},
     {{field::HitMax, 32000}, {field::HitPoints, 32000}}},
    {"HitPointsFollowALowHitMax", {{field::HitPoints, 32500}}, {27}, {{field::HitPoints, 100}}},
    {"SkillByte200IsNegativeAndItsUsesFollowTheRepair", {{field::WarriorSkills, 200}, {field::WarriorUses, -1}},
     {13, 16}, {{field::WarriorSkills, 1}, {field::WarriorUses, 0}}},
    {"BankGoldAtLevel12", {{field::Level, 12}, {field::GoldInBank, -1}}, {9}, {{field::GoldInBank, 120000}}},
    // A product too big for 16 bits is stored as the field's bound, never
    // wrapped; one that fits is left to the above-range check.
    {"ProductBeyond16BitsIsCapped", {{field::Level, 1311}, {field::Strength, -1}, {field::GoldInBank, -1}},
     {5, 9, 47}, {{field::Strength, 32000}, {field::GoldInBank, 13110000}, {field::Level, 12}}},
    {"ProductWithin16BitsMeetsTheRangeCheck", {{field::Level, 1310}, {field::Strength, -1}}, {5, 30, 47},
     {{field::Strength, 32000}, {field::Level, 12}}},
    {"HighestLevelOverflowsNothing",
     {{field::Level, 32767}, {field::HitPoints, -1}, {field::Experience, -1}, {field::GoldInBank, -1}}, {2, 7, 9, 47},
     {{field::HitPoints, 32000}, {field::Experience, 3276700}, {field::GoldInBank, 327670000}, {field::Level, 12}}},
    // With no interplay between them, every check of a kind runs in order.
    {"EveryNegativeCheckInOrder",
     {{field::HitPoints, -1}, {field::HitMax, -1}, {field::Defense, -1}, {field::Strength, -1}, {field::Charm, -1},
      {field::Experience, -1}, {field::GoldInHand, -1}, {field::GoldInBank, -1}, {field::Gems, -1},
      {field::ForestFights, -1}, {field::PlayerFights, -1}, {field::WarriorSkills, -1}, {field::MysticSkills, -1},
      {field::ThiefSkills, -1}, {field::WarriorUses, -1}, {field::MysticUses, -1}, {field::ThiefUses, -1},
      {field::TimesLaid, -1}, {field::Kids, -1}, {field::GamesWon, -1}, {field::WarriorKills, -1},
      {field::WeaponNum, -1}, {field::ArmourNum, -1}},
     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
     {{field::WarriorUses, 0}, {field::MysticUses, 1}, {field::ThiefUses, 0}}},
    {"EveryAboveRangeCheckInOrder",
     {{field::HitMax, 32001}, {field::HitPoints, 32001}, {field::ForestFights, 32001}, {field::PlayerFights, 32001},
      {field::Strength, 32001}, {field::Defense, 32001}, {field::Charm, 32001}, {field::Gems, 32001},
      {field::GoldInHand, MoneyLimit + 1}, {field::GoldInBank, MoneyLimit + 1}, {field::Experience, MoneyLimit + 1},
      {field::TimesLaid, 32001}, {field::Kids, 32001}, {field::GamesWon, 32001}, {field::WarriorKills, 32001},
      {field::WarriorSkills, 101}, {field::MysticSkills, 101}, {field::ThiefSkills, 101}, {field::WarriorUses, 101},
      {field::MysticUses, 101}, {field::ThiefUses, 101}, {field::Level, 13}, {field::WeaponNum, 16},
      {field::ArmourNum, 16}},
     {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49},
     {{field::HitPoints, 32000}, {field::Level, 12}}},
};

// Inherits the whole fixture, so each case starts with a fresh directory and player; the second
// base supplies GetParam.
struct OrderTest : ValidateStatsTest, ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderTest, LaterChecksSeeWhatEarlierOnesSet) {
  const OrderCase& c = GetParam();
  Validate(c.set, c.checks.size());
  ExpectBoxes(c.checks);
  PlayerRecord stored = dir.ReadPlayer(1);
  for (const auto& [f, value] : c.expected) EXPECT_EQ(stored.Get(f), value) << "field at offset " << int{f.offset};
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvax
