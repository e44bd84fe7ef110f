/*
 * Checks how a marriage request becomes a change code, and that working out the code alters
 * nothing on disk and shows no dialog. Build writes six players and the two characters' files into
 * a temporary game directory; a session on that directory loads the current player, and only then
 * is the request classified. The second test calls on its own the lookup that finds the requested
 * player's spouse and leaves a player record in the marriage state.
 */
#include "marriage/classify.h"

#include <gtest/gtest.h>

#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

constexpr int kPlayers = 6;
// Means that the character's file is absent. It cannot be 0, because record 0 is a real player
// whom two of the rows marry to a character.
constexpr int kNoFile = -1;
constexpr int kNotHandled = CodeNumber(ChangeCode::NotHandled);

// Six players; record 0 is the current player.
struct Situation {
  const char* what;
  int currentSex;
  std::vector<std::pair<int, int>> couples;  // married players, both named back
  int violet;                                // the record MARRAGE.DAT names
  int bard;                                  // the record MARBARD.DAT names
  std::int16_t request;
  int expected;  // the code's number
  // Applied after the couples, so an entry here overrides a couple's value. It can also give
  // values no couple has, such as -3.
  std::vector<std::pair<int, int>> oddMarriedTo = {};  // MarriedTo values set one-sidedly
};

// With kNoFile the character's file is not written at all, which is how a row makes that character
// free to marry.
void Build(const TempGameDir& dir, const Situation& c) {
  std::vector<PlayerRecord> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(MakePlayer("P" + std::to_string(i)));
  players[0].Set(field::SexOfPlayer, c.currentSex);
  for (auto [a, b] : c.couples) {
    players[a].Set(field::MarriedTo, b);
    players[b].Set(field::MarriedTo, a);
  }
  for (auto [who, to] : c.oddMarriedTo) players[who].Set(field::MarriedTo, to);
  dir.WritePlayers(players);
  if (c.violet != kNoFile) dir.WriteFile("MARRAGE.DAT", std::to_string(c.violet) + "\r\n");
  if (c.bard != kNoFile) dir.WriteFile("MARBARD.DAT", std::to_string(c.bard) + "\r\n");
}

// Where two rules could match, a row fixes which one wins: player 2 married to player 3 and also
// named in MARBARD.DAT gives 22, not the 6 that the couple alone gives. Files that name players
// outside the request must not matter, so the row with 4 and 5 in them still gives 5.
TEST(ClassifyMarriageChange, EveryRuleInItsOrder) {
  const Situation cases[] = {
      // Current player married to player 1.
      {"requested player married to Seth Able", kMale, {{0, 1}}, kNoFile, 2, 2, 22},
      {"requested player married to Violet", kMale, {{0, 1}}, 2, kNoFile, 2, 21},
      {"character before player spouse", kMale, {{0, 1}, {2, 3}}, kNoFile, 2, 2, 22},
      {"woman asks for a married Seth Able", kFemale, {{0, 1}}, kNoFile, 3, kNpcRequest.Value(), 16},
      {"man asks for a married Violet", kMale, {{0, 1}}, 3, kNoFile, kNpcRequest.Value(), 15},
      {"woman asks for a free Seth Able", kFemale, {{0, 1}}, 3, kNoFile, kNpcRequest.Value(), 8},
      {"man asks for a free Violet", kMale, {{0, 1}}, kNoFile, 3, kNpcRequest.Value(), 7},
      {"requested player married to a player", kMale, {{0, 1}, {2, 3}}, kNoFile, kNoFile, 2, 6},
      {"requested player unmarried", kMale, {{0, 1}}, 4, 5, 2, 5},
      {"married player of neither sex asks for a character", 1, {{0, 1}}, kNoFile, kNoFile, kNpcRequest.Value(),
       kNotHandled},
      {"requested player's MarriedTo below -1", kMale, {{0, 1}}, kNoFile, kNoFile, 2, kNotHandled, {{2, -3}}},
      // Current player married to nobody.
      {"unmarried, requested player married to Seth Able", kMale, {}, kNoFile, 2, 2, 20},
      {"unmarried, requested player married to Violet", kMale, {}, 2, kNoFile, 2, 19},
      {"unmarried woman, Seth Able free", kFemale, {}, 3, kNoFile, kNpcRequest.Value(), 10},
      {"unmarried man, Violet free", kMale, {}, kNoFile, 3, kNpcRequest.Value(), 9},
      {"unmarried, requested player married to a player", kMale, {{2, 3}}, kNoFile, kNoFile, 2, 2},
      {"two unmarried players", kMale, {}, 4, 5, 2, 1},
      {"unmarried man, Violet married", kMale, {}, 3, kNoFile, kNpcRequest.Value(), 23},
      {"unmarried woman, Seth Able married", kFemale, {}, kNoFile, 3, kNpcRequest.Value(), 24},
      // Anything else.
      {"married to Violet asks for a character", kMale, {}, 0, kNoFile, kNpcRequest.Value(), kNotHandled},
      {"married to Seth Able asks for a player", kFemale, {}, kNoFile, 0, 2, kNotHandled},
      {"unmarried player of neither sex asks for a character", 1, {}, kNoFile, kNoFile, kNpcRequest.Value(),
       kNotHandled},
      {"current MarriedTo below -1", kMale, {}, kNoFile, kNoFile, 2, kNotHandled, {{0, -3}}},
      {"unmarried, requested MarriedTo below -1", kMale, {}, kNoFile, kNoFile, 2, kNotHandled, {{2, -3}}},
  };
  for (const Situation& c : cases) {
    TempGameDir dir;
    Build(dir, c);
    TestSession t(dir);
    MarriageState m;
    LoadCurrentPlayer(t.session);
    // Read after the current player is loaded, so the later comparison covers the classification
    // alone.
    const std::string before = dir.ReadFile("PLAYER.DAT");
    EXPECT_EQ(CodeNumber(ClassifyMarriageChange(t.session, m, SpouseNumber(c.request))), c.expected) << c.what;
    EXPECT_EQ(dir.ReadFile("PLAYER.DAT"), before) << c.what;
    EXPECT_EQ(dir.Exists("MARRAGE.DAT"), c.violet != kNoFile) << c.what;
    EXPECT_EQ(dir.Exists("MARBARD.DAT"), c.bard != kNoFile) << c.what;
    EXPECT_TRUE(t.dialogs.empty()) << c.what;
  }
}

// The spouse is returned and the player looked up stays in slot 4: asking for 3 returns 4 and
// leaves P3 there. A character request names no player, so the current player's spouse, 1, is
// looked up instead; that returns 0 and puts P1 in the slot.
TEST(RequestedSpouse, ReadsTheRequestedPlayerIntoSlotFour) {
  TempGameDir dir;
  // Build does not read the request or the expected code, so the last two zeros have no effect.
  Build(dir, {"", kMale, {{0, 1}, {3, 4}}, kNoFile, kNoFile, 0, 0});
  TestSession t(dir);
  MarriageState m;
  LoadCurrentPlayer(t.session);
  EXPECT_EQ(RequestedSpouse(t.session, m, SpouseNumber(std::int16_t{3})), SpouseNumber(std::int16_t{4}));
  EXPECT_EQ(m.SpouseSlot[4].Text(field::Nickname), "P3");
  EXPECT_EQ(RequestedSpouse(t.session, m, SpouseNumber(std::int16_t{2})), kNobody);
  // For a character request: the current spouse's own spouse.
  EXPECT_EQ(RequestedSpouse(t.session, m, kNpcRequest), SpouseNumber(std::int16_t{0}));
  EXPECT_EQ(m.SpouseSlot[4].Text(field::Nickname), "P1");
}

}  // namespace
}  // namespace korvax
