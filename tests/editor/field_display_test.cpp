/*
 * Checks the text, color codes and padding that FieldDisplay returns for the keys of the main
 * screen's items. The tests set fields on the loaded record in memory and ask for the item
 * straight away, with no save in between. The married-to item reaches beyond that record: it looks
 * up the spouse's record, or depends on two data files when the field holds -1.
 */
#include "editor/field_display.h"

#include <gtest/gtest.h>

#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

struct FieldDisplayFixture : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  PlayerRecord& p = s.CurrentPlayer;

  void SetUp() override {
    // The current index is left at its starting value, which loads Al as record 0. The spouse test
    // refers to Bob as record 3.
    dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bea", "B", kFemale), MakePlayer("Cy"), MakePlayer("`$Bob")});
    LoadCurrentPlayer(s);
  }
};

TEST_F(FieldDisplayFixture, EveryItemHasItsText) {
  p.SetText(field::RealName, "Alan `2Smith");
  p.Set(field::Level, 7);
  p.Set(field::HitPoints, -123);
  p.Set(field::Experience, 2000000000);
  p.Set(field::HitMax, 32000);
  p.SetText(field::WeaponName, "Axe");
  p.Set(field::WeaponNum, 15);
  p.Set(field::ForestFights, 1000);
  p.Set(field::PlayerFights, 3);
  p.Set(field::Strength, 1234);
  p.Set(field::SeenMaster, 5);
  p.Set(field::Defense, 0);
  // Yes is 5 for this flag, as for the others here, so a 1 must read as No.
  p.Set(field::HeardBardSing, 1);
  p.Set(field::Charm, 99);
  p.Set(field::SeenVioletOrBard, 0);
  // The remainder is 1696, which fits a signed 16-bit field and is still large enough to need a
  // comma.
  p.Set(field::Gems, 100000 % 32768);
  p.Set(field::FlirtedPlayer, 5);
  p.SetText(field::ArmourName, "Coat");
  p.Set(field::ArmourNum, 2);
  p.Set(field::GoldInHand, 500);
  p.Set(field::AsleepAtInn, 5);
  p.Set(field::GoldInBank, 0);
  p.Set(field::IsPlayerDead, 0);
  // The skill is shown as a signed byte, so 200 comes out as 200 - 256 = -56.
  p.Set(field::WarriorSkills, 200);
  p.Set(field::WarriorUses, 4);
  p.Set(field::MysticSkills, 100);
  p.Set(field::MysticUses, -1);
  p.Set(field::ThiefSkills, 0);
  p.Set(field::ThiefUses, 127);
  p.Set(field::SeenDragon, 5);
  // Trailing blanks are part of the text: Male is padded to the six cells of Female, and Yes to
  // the eight of "Not yet.", so the shorter text covers the longer one when drawn over it. The
  // lower-case z must work as Z does.
  struct Case {
    char key;
    std::string text;
  } cases[] = {
      {'1', "`!Alan `2Smith"}, {'2', "`@7 "},          {'3', "`$Al"},       {'4', "`$-123"},
      {'5', "`!2,000,000,000"}, {'6', "`$32,000"},    {'7', "`!Axe"},      {'8', "`#15"},
      {'9', "`!1,000"},        {'0', "`!3"},          {'A', "`$Death Knight `0Skills"},
      {'B', "`$Male  "},       {'C', "`$1,234"},      {'D', "`$Yes"},      {'E', "`$0"},
      {'F', "`@No!"},          {'G', "`$99"},         {'H', "`@No!"},      {'I', "`!1,696"},
      {'J', "`$Yes     "},     {'K', "`!Coat"},       {'L', "`#2"},        {'M', "`!500"},
      {'N', "`$Yes"},          {'O', "`!0"},          {'P', "`@No!"},      {'R', "`#-56"},
      {'S', "`#4"},            {'T', "`#100"},        {'U', "`#-1"},       {'V', "`#0"},
      {'W', "`#127"},          {'@', "`$Yes"},        {'z', "`!-1 `#Nobody!"},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldDisplay(s, c.key), c.text) << c.key;
  EXPECT_FALSE(s.Screen().CursorVisible());
}

TEST_F(FieldDisplayFixture, SkillClassSexAndFlirtVariants) {
  struct Case {
    NumberField f;
    std::int32_t value;
    char key;
    std::string text;
  } cases[] = {
      {field::SkillClass, 0, 'A', ""},
      {field::SkillClass, 2, 'A', "`$The Mystical `0Skills"},
      {field::SkillClass, 3, 'a', "`$The Thieving `0Skills"},
      {field::SkillClass, 4, 'A', ""},
      {field::SexOfPlayer, 5, 'B', "`$Female"},
      {field::SexOfPlayer, 1, 'B', "`$Male  "},
      {field::FlirtedPlayer, 0, 'J', "`@Not yet."},
  };
  for (const auto& c : cases) {
    p.Set(c.f, c.value);
    EXPECT_EQ(FieldDisplay(s, c.key), c.text) << c.key << c.value;
  }
}

TEST_F(FieldDisplayFixture, MarriedToNamesTheSpouseOrTheCharacter) {
  p.Set(field::MarriedTo, 3);
  EXPECT_EQ(FieldDisplay(s, 'Z'), "`!3 `2`$Bob");
  // The lookup also leaves the spouse's whole record in this slot.
  EXPECT_EQ(s.SpouseSlot[1].Text(field::Nickname), "`$Bob");

  // With -1 the two files decide, each by the record number it holds; the current player is 0. A 0
  // in MARBARD.DAT gives Seth Able, otherwise a 0 in MARRAGE.DAT gives Violet, and when neither
  // matches the text is Nobody.
  p.Set(field::MarriedTo, -1);
  dir.WriteFile("MARBARD.DAT", "0\r\n");
  EXPECT_EQ(FieldDisplay(s, 'Z'), "`$Seth Able!");
  dir.WriteFile("MARBARD.DAT", "2\r\n");
  dir.WriteFile("MARRAGE.DAT", "0\r\n");
  EXPECT_EQ(FieldDisplay(s, 'Z'), "`0Violet!   ");
  dir.WriteFile("MARRAGE.DAT", "1\r\n");
  EXPECT_EQ(FieldDisplay(s, 'Z'), "`!-1 `#Nobody!");
}

TEST_F(FieldDisplayFixture, MarriedToARecordThatDoesNotExistIsShownNotRead) {
  // Records run from 0 to 3, so 4 is the first number past the end. Of the negative numbers, -1
  // has a meaning of its own, and -2 must not be taken for it.
  for (std::int32_t bad : {4, 200, -2}) {
    p.Set(field::MarriedTo, bad);
    EXPECT_EQ(FieldDisplay(s, 'Z'), "`!" + std::to_string(bad) + " `@No such player!");
  }
}

}  // namespace
}  // namespace korvax
