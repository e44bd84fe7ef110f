#include "editor/player_deletion.h"

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "editor/main_screen.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

struct DeletionFixture : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;

  // Record 1 is a married, well-advanced player of the given class. Every
  // zero byte is made 0x11 first, so a field the blanking misses, or a byte
  // it should leave alone, shows in the stored record.
  void LoadVictim(int skillClass) {
    PlayerRecord victim = MakePlayer("`$Bob", "Robert ~x40`%Jones", kFemale);
    for (auto& byte : victim.Raw()) byte = byte == 0 ? 0x11 : byte;
    victim.Set(field::SkillClass, skillClass);
    victim.Set(field::Level, 11);
    victim.Set(field::Gems, 77);
    victim.Set(field::WarriorUses, 7);
    victim.Set(field::MysticUses, 8);
    victim.Set(field::ThiefUses, 9);
    victim.Set(field::HasHorse, 1);
    victim.Set(field::SeenDragon, kFlagYes);
    victim.Set(field::MarriedTo, 0);
    victim.Set(field::OnNow, 1);
    victim.Set(field::LastTimeOn, 4321);
    dir.WritePlayers({MakePlayer("Al"), victim, MakePlayer("Cy")});
    s.CurrentIndex = RecordNumber(1);
    LoadCurrentPlayer(s);
    // The operator has read the online advisory for this player already;
    // it has tests of its own.
    EditorStateOf(s).onlineAdvisoryShown = true;
  }
};

TEST_F(DeletionFixture, YesBlanksTheRecordInPlaceAndKeepsItsIdentity) {
  struct Case {
    int skillClass;
    int warriorUses, mysticUses, thiefUses;
  };
  for (const Case& c : {Case{1, 1, 0, 0}, Case{2, 0, 1, 0}, Case{3, 0, 0, 1}, Case{0, 7, 8, 9}}) {
    SCOPED_TRACE(c.skillClass);
    LoadVictim(c.skillClass);
    PlayerRecord before = s.CurrentPlayer;
    t.dialogs.clear();
    t.console.Push(Key::Char('y'));
    RunCommand(s, 'X');

    ASSERT_EQ(t.dialogs.size(), 1u);
    EXPECT_EQ(t.dialogs[0].kind, "yesno");
    EXPECT_EQ(t.dialogs[0].title, " Warning Vantrel! Player Deletion! ");
    EXPECT_EQ(t.dialogs[0].text, "Are you sure you want to delete the player :|`$Bob known as Robert Jones?");

    PlayerRecord expected = before;
    expected.SetText(field::Nickname, "X");
    expected.SetText(field::RealName, "X");
    expected.SetText(field::WeaponName, "Stick");
    expected.SetText(field::ArmourName, "Coat");
    for (auto [f, value] : {std::pair{field::HitPoints, 20}, {field::HitMax, 20}, {field::Strength, 10},
                            {field::Defense, 1}, {field::Charm, 1}, {field::Experience, 1},
                            {field::ForestFights, 30}, {field::PlayerFights, 3}, {field::GoldInHand, 500},
                            {field::GoldInBank, 0}, {field::Level, 1}, {field::WeaponNum, 1},
                            {field::ArmourNum, 1}, {field::Gems, 0}, {field::TimesLaid, 0}, {field::Kids, 0},
                            {field::GamesWon, 0}, {field::WarriorKills, 0}, {field::WarriorSkills, 0},
                            {field::MysticSkills, 0}, {field::ThiefSkills, 0}, {field::SeenMaster, 0},
                            {field::HeardBardSing, 0}, {field::SeenVioletOrBard, 0}, {field::SeenDragon, 0},
                            {field::FlirtedPlayer, 0}, {field::AsleepAtInn, 0}, {field::IsPlayerDead, 0},
                            {field::HasHorse, 0}, {field::WarriorUses, c.warriorUses},
                            {field::MysticUses, c.mysticUses}, {field::ThiefUses, c.thiefUses}}) {
      expected.Set(f, value);
    }
    // Sex, class, marriage, on-now, the last day on and the debug day fields
    // keep their bytes with everything else the list does not name.
    EXPECT_EQ(dir.ReadPlayer(1).Raw(), expected.Raw());
    EXPECT_EQ(s.CurrentPlayer, expected);
    EXPECT_EQ(dir.ReadPlayer(0), MakePlayer("Al"));
    EXPECT_EQ(s.CurrentIndex.Value(), 1);
    EXPECT_EQ(s.Screen().RowText(4).substr(20, 2), "X ");
  }
}

TEST_F(DeletionFixture, AnyAnswerButYesChangesNothing) {
  LoadVictim(2);
  std::string fileBefore = dir.ReadFile("PLAYER.DAT");
  for (std::uint8_t answer : {std::uint8_t('n'), kEscape}) {
    t.console.Push(Key::Char(answer));
    RunCommand(s, 'X');
  }
  EXPECT_EQ(dir.ReadFile("PLAYER.DAT"), fileBefore);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "`$Bob");
  EXPECT_EQ(t.dialogs.size(), 2u);
}

}  // namespace
}  // namespace korvax
