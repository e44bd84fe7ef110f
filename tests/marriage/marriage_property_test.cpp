#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "marriage/change_marriage.h"
#include "marriage_world.h"
#include "terminal/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// A marriage state: couples name each other, each character's file names a
// player married to nobody, and nobody is married twice, except that both
// files may name one player who is not the current one, or one file may
// name a player of a couple that is not the current player's.
struct State {
  std::vector<int> sexes, charms, spouse;
  int violet = -1, bard = -1;
};

State RandomState(std::mt19937& rng) {
  State st;
  const int n = std::uniform_int_distribution<int>(4, 8)(rng);
  for (int i = 0; i < n; ++i) {
    st.sexes.push_back(i < 2 ? (i == 0 ? kMale : kFemale) : (rng() % 2 ? kMale : kFemale));
    st.charms.push_back(std::uniform_int_distribution<int>(-99, 99)(rng));
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  st.spouse.assign(static_cast<std::size_t>(n), -1);
  std::vector<int> free;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 1 < order.size() && rng() % 3 == 0) {
      st.spouse[static_cast<std::size_t>(order[i])] = order[i + 1];
      st.spouse[static_cast<std::size_t>(order[i + 1])] = order[i];
      ++i;
    } else {
      free.push_back(order[i]);
    }
  }
  if (!free.empty() && rng() % 2) {
    st.violet = free.back();
    free.pop_back();
  }
  if (!free.empty() && rng() % 2) st.bard = free.back();
  return st;
}

// Both files name one unmarried player other than p, as a file edited by
// hand or left by a crash may have it.
void MarryToBothCharacters(State& st, int p, std::mt19937& rng) {
  std::vector<int> free;
  for (int i = 0; i < static_cast<int>(st.spouse.size()); ++i) {
    if (i != p && st.spouse[static_cast<std::size_t>(i)] == -1) free.push_back(i);
  }
  if (free.empty()) return;
  st.violet = st.bard = free[rng() % free.size()];
}

// One character's file names a player of a couple other than p's own, as
// LORDCFG or a file edited by hand may leave it: married to that character
// and to a player who names it back.
void MarryACoupleToACharacter(State& st, int p, std::mt19937& rng) {
  std::vector<int> married;
  for (int i = 0; i < static_cast<int>(st.spouse.size()); ++i) {
    const int spouse = st.spouse[static_cast<std::size_t>(i)];
    if (spouse >= 0 && i != p && spouse != p) married.push_back(i);
  }
  if (married.empty()) return;
  const int x = married[rng() % married.size()];
  (rng() % 2 ? st.violet : st.bard) = x;
}

// What the state should be after the request, every question answered Yes,
// and who was divorced on the way.
struct Outcome {
  State after;
  std::set<int> divorced;
};

Outcome Expected(const State& st, int p, int r) {
  Outcome o{st, {}};
  State& a = o.after;
  auto at = [](std::vector<int>& v, int i) -> int& { return v[static_cast<std::size_t>(i)]; };
  // Ends whatever marriage the player has, to a player or to a character.
  auto divorce = [&](int who) {
    if (who < 0) return;
    int spouse = at(a.spouse, who);
    if (spouse >= 0) {
      at(a.spouse, spouse) = -1;
      o.divorced.insert(spouse);
    }
    if (spouse >= 0 || a.violet == who || a.bard == who) o.divorced.insert(who);
    at(a.spouse, who) = -1;
    if (a.violet == who) a.violet = -1;
    if (a.bard == who) a.bard = -1;
  };
  const int e = at(a.spouse, p);
  const bool npcMarried = a.violet == p || a.bard == p;
  if (r == p) return o;
  if (npcMarried && r == -2) return o;  // not handled
  if (!npcMarried && r == e) return o;  // no change
  if (r == -1) {
    divorce(p);
    return o;
  }
  divorce(p);
  if (r >= 0) {
    divorce(r);
    at(a.spouse, p) = r;
    at(a.spouse, r) = p;
    return o;
  }
  // The character's husband or wife keeps a marriage to the other one, and
  // loses one to a player as well.
  int& npc = st.sexes[static_cast<std::size_t>(p)] == kMale ? a.violet : a.bard;
  if (npc >= 0) {
    o.divorced.insert(npc);
    int& spouse = at(a.spouse, npc);
    if (spouse >= 0) {
      at(a.spouse, spouse) = -1;
      o.divorced.insert(spouse);
      spouse = -1;
    }
  }
  npc = p;
  return o;
}

// The game's rules: a couple names each other, and a character's file names
// a player whose MarriedTo is -1. Nobody is married to both characters, nor
// to a character and a player, unless the state began so for that player
// and the change left that player alone.
void ExpectConsistent(const MarriageWorld& w, const State& before, int n) {
  int violet = w.VioletNames();
  int bard = w.BardNames();
  for (int i = 0; i < n; ++i) {
    int spouse = w.MarriedTo(i);
    if (spouse >= 0) {
      ASSERT_LT(spouse, n);
      EXPECT_EQ(w.MarriedTo(spouse), i) << i << " is not named back";
    }
  }
  for (const auto& [npc, was] : {std::pair{violet, before.violet}, std::pair{bard, before.bard}}) {
    if (npc < 0 || w.MarriedTo(npc) == -1) continue;
    EXPECT_TRUE(npc == was && w.MarriedTo(npc) == before.spouse[static_cast<std::size_t>(npc)])
        << npc << " married to a player and a character";
  }
  if (violet >= 0 && violet == bard) {
    EXPECT_EQ(before.violet, violet) << "married to both characters";
    EXPECT_EQ(before.bard, bard) << "married to both characters";
  }
}

TEST(MarriageProperty, EveryConfirmedChangeLeavesAConsistentState) {
  std::mt19937 rng(20240611);
  // Its own generator, so the consistent states stay those of the other.
  std::mt19937 flaws(7);
  for (int run = 0; run < 400; ++run) {
    State st = RandomState(rng);
    const int n = static_cast<int>(st.sexes.size());
    const int p = std::uniform_int_distribution<int>(0, n - 1)(rng);
    const unsigned flaw = flaws() % 8;
    if (flaw < 2) MarryToBothCharacters(st, p, flaws);
    if (flaw == 2 || flaw == 3) MarryACoupleToACharacter(st, p, flaws);
    // Character requests are the richest in kinds of change, so they come often.
    const int pick = std::uniform_int_distribution<int>(0, 7)(rng);
    const int r = pick < 2 ? -2 : pick < 3 ? -1 : std::uniform_int_distribution<int>(0, n - 1)(rng);
    SCOPED_TRACE("run " + std::to_string(run) + ": player " + std::to_string(p) + " asks for " + std::to_string(r));

    MarriageWorld w(st.sexes);
    for (int i = 0; i < n; ++i) {
      w.SetField(i, field::Charm, st.charms[static_cast<std::size_t>(i)]);
      w.SetField(i, field::MarriedTo, st.spouse[static_cast<std::size_t>(i)]);
    }
    if (st.violet >= 0) w.VioletFile(st.violet);
    if (st.bard >= 0) w.BardFile(st.bard);
    w.s.DebugMode = rng() % 2;
    w.Start(p);
    w.Request(r);
    for (int i = 0; i < 80; ++i) w.t.console.Push(Key::Char(kEnter));
    ASSERT_NO_THROW(ChangeMarriage(w.s));

    ExpectConsistent(w, st, n);
    const Outcome o = Expected(st, p, r);
    for (int i = 0; i < n; ++i) {
      const int charm = st.charms[static_cast<std::size_t>(i)];
      EXPECT_EQ(w.MarriedTo(i), o.after.spouse[static_cast<std::size_t>(i)]) << "MarriedTo of " << i;
      EXPECT_EQ(w.Charm(i), o.divorced.count(i) ? charm / 2 : charm) << "Charm of " << i;
    }
    EXPECT_EQ(w.VioletNames(), o.after.violet);
    EXPECT_EQ(w.BardNames(), o.after.bard);
    EXPECT_EQ(w.s.CurrentPlayer, w.Player(p));
    EXPECT_TRUE(w.NoLockLeft());
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace korvax
