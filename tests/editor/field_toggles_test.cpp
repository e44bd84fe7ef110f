/*
 * Presses the editor keys that switch a field instead of asking for a value, then checks both the
 * stored record and the repainted row. Starting values are put straight into s.CurrentPlayer.
 * Plain yes/no flags share one parameterized test; skill class, sex and death have their own
 * because they cycle, relabel another item or change a second field.
 */
#include "editor/field_editors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "editor/field_editor_fixture.h"

namespace korvax {
namespace {

using testing::ExpectOnlyFieldChanged;
using testing::FieldEditorsTest;
using testing::KeyName;

struct ToggleCase {
  char key;
  NumberField field;
  int row;
  int blanks;
  std::string yes;
  std::string no;
};
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << "key " << c.key; }

// For J, "Yes" is padded to eight characters, the length of "Not yet.", so no tail of the longer
// text stays on the screen.
const ToggleCase kToggleCases[] = {
    {'D', field::SeenMaster, 9, 3, "Yes", "No!"},         {'F', field::HeardBardSing, 10, 3, "Yes", "No!"},
    {'H', field::SeenVioletOrBard, 11, 4, "Yes", "No!"},  {'J', field::FlirtedPlayer, 12, 4, "Yes     ", "Not yet."},
    {'N', field::AsleepAtInn, 14, 5, "Yes", "No!"},       {'@', field::SeenDragon, 19, 4, "Yes", "No!"},
};

struct ToggleTest : FieldEditorsTest, ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTest, AnOddValueBecomesYesThenNo) {
  const ToggleCase& c = GetParam();
  s.CurrentPlayer.Set(c.field, 1);
  // The flag starts at 1, which is not kFlagYes and so counts as no: the presses store kFlagYes, 0
  // and kFlagYes again.
  for (std::int32_t value : {kFlagYes, 0, kFlagYes}) {
    PlayerRecord before = Stored();
    Press(c.key);
    ExpectOnlyFieldChanged(before, Stored(), c.field, value);
    EXPECT_EQ(s.Screen().RowText(c.row), RepaintedRow(69, c.blanks, value == kFlagYes ? c.yes : c.no));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFlagKey, ToggleTest, ::testing::ValuesIn(kToggleCases), KeyName<ToggleCase>);

TEST_F(FieldEditorsTest, SkillClassCyclesThroughTheThreeAndLeavesOthersAlone) {
  // Class 3 wraps to 1. Values 0 and 4 are outside the three classes: they stay, are still saved,
  // and show an empty name.
  const struct {
    std::int32_t from;
    std::int32_t to;
    std::string shown;
  } cases[] = {{1, 2, "The Mystical Skills"}, {2, 3, "The Thieving Skills"}, {3, 1, "Death Knight Skills"},
               {0, 0, ""}, {4, 4, ""}};
  for (const auto& c : cases) {
    s.CurrentPlayer.Set(field::SkillClass, c.from);
    MarkMemory();
    Press('A');
    EXPECT_EQ(Stored().Get(field::SkillClass), c.to) << c.from;
    EXPECT_TRUE(MarkSaved());
    EXPECT_EQ(s.Screen().RowText(8), RepaintedRow(21, 19, c.shown)) << c.from;
    s.CurrentPlayer.Set(field::Kids, 0);
  }
}

TEST_F(FieldEditorsTest, SexToggleRedrawsTheScreenWithTheMatchingItemH) {
  Press('B');
  EXPECT_EQ(Stored().Get(field::SexOfPlayer), kFemale);
  EXPECT_EQ(s.Screen().RowText(8).substr(46, 28), "(B) Sex of Player   : Female");
  EXPECT_EQ(s.Screen().RowText(11).substr(46, 22), "(H) Seen the Bard?  : ");
  Press('B');
  EXPECT_EQ(Stored().Get(field::SexOfPlayer), kMale);
  // The two blanks after Male show that the last letters of the longer Female were erased.
  EXPECT_EQ(s.Screen().RowText(8).substr(46, 28), "(B) Sex of Player   : Male  ");
  EXPECT_EQ(s.Screen().RowText(11).substr(46, 22), "(H) Seen Violet?    : ");
}

TEST_F(FieldEditorsTest, DeathTakesTheHitPointsAndRevivalFillsThemUpToTheMaximum) {
  // Only kFlagYes counts as dead, so 1 dies just as 0 does. Revival stores the larger of the hit
  // points and HitMax.
  const struct {
    std::int32_t dead;
    std::int32_t hitPoints;
    std::int32_t deadAfter;
    std::int32_t hitPointsAfter;
    std::string shown;
  } cases[] = {
      {0, 80, kFlagYes, 0, "Yes"},  // a living player dies
      {1, 80, kFlagYes, 0, "Yes"},
      {kFlagYes, 0, 0, 100, "No!"},  // raised to HitMax 100
      {kFlagYes, -5, 0, 100, "No!"},
      {kFlagYes, 150, 0, 150, "No!"},  // above HitMax: kept
  };
  for (const auto& c : cases) {
    s.CurrentPlayer.Set(field::IsPlayerDead, c.dead);
    s.CurrentPlayer.Set(field::HitPoints, c.hitPoints);
    Press('P');
    EXPECT_EQ(Stored().Get(field::IsPlayerDead), c.deadAfter) << c.hitPoints;
    EXPECT_EQ(Stored().Get(field::HitPoints), c.hitPointsAfter) << c.hitPoints;
    EXPECT_EQ(s.Screen().RowText(15).substr(46, 25), "(P) Is Player Dead? : " + c.shown);
    std::string hitPoints = std::to_string(c.hitPointsAfter);
    // The value has the 12 cells from column 69 to the edge: 0 must be followed by eleven blanks,
    // with no old digit left.
    EXPECT_EQ(s.Screen().RowText(4).substr(68), hitPoints + std::string(12 - hitPoints.size(), ' '));
  }
}

}  // namespace
}  // namespace korvax
