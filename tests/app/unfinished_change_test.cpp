#include "app/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <unistd.h>

#include "marriage/change_marriage.h"
#include "marriage/marriage_world.h"
#include "platform/dos_error.h"
#include "platform/host_calls.h"
#include "platform/key.h"

namespace korvax {
namespace {

using testing::MarriageWorld;

// A marriage change as the operator asks for it, every question answered.
struct Scenario {
  const char* what;
  std::vector<int> sexes;
  std::vector<std::pair<int, int>> couples;
  int violet;  // the player married to Violet, or -1
  int current, request;
};

const Scenario kScenarios[] = {
    {"a wedding", {kMale, kFemale}, {}, -1, 0, 1},
    {"both leave their spouses for each other", {kMale, kFemale, kMale, kFemale}, {{0, 1}, {2, 3}}, -1, 0, 3},
    {"Violet leaves her husband for the current player", {kMale, kMale}, {}, 1, 0, -2},
};

using Files = std::map<std::string, std::string>;

Files GameFiles(const MarriageWorld& w) {
  Files files;
  for (const std::string& name : w.dir.Entries()) files[name] = w.dir.ReadFile(name);
  return files;
}

// Runs the change; the write numbered failAt (from 1; journal lines count)
// fails as on a full disk. The number of writes made.
int RunChange(MarriageWorld& w, const Scenario& sc, int failAt) {
  for (auto [a, b] : sc.couples) w.Marry(a, b);
  if (sc.violet >= 0) w.VioletFile(sc.violet);
  w.Start(sc.current);
  w.Request(sc.request);
  for (int i = 0; i < 40; ++i) w.t.console.Push(Key::Char(kEnter));
  static int writes;
  static int failing;
  writes = 0;
  failing = failAt;
  ScopedHostCalls restore;
  Host().write = [](int fd, const void* buf, std::size_t n) -> ssize_t {
    if (++writes == failing) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, buf, n);
  };
  ChangeMarriage(w.s);
  return writes;
}

TEST(UnfinishedChange, AChangeStoppedAtAnyWriteIsRolledBackOrKeptAtTheNextStart) {
  for (const Scenario& sc : kScenarios) {
    SCOPED_TRACE(sc.what);
    // Each world's session moves the journal into its own start directory,
    // so the world that runs comes last.
    const Files before = [&] {
      MarriageWorld fresh(sc.sexes);
      for (auto [a, b] : sc.couples) fresh.Marry(a, b);
      if (sc.violet >= 0) fresh.VioletFile(sc.violet);
      fresh.Start(sc.current);
      return GameFiles(fresh);
    }();
    MarriageWorld whole(sc.sexes);
    const int writes = RunChange(whole, sc, 0);
    const Files done = GameFiles(whole);
    ASSERT_GT(writes, 4);
    int advised = 0;
    for (int failAt = 1; failAt <= writes; ++failAt) {
      for (bool rollBack : {true, false}) {
        SCOPED_TRACE("write " + std::to_string(failAt) + (rollBack ? ", rolled back" : ", kept"));
        MarriageWorld w(sc.sexes);
        EXPECT_THROW(RunChange(w, sc, failAt), DosError);
        const Files stopped = GameFiles(w);
        // The next start: no keys left from the run that stopped.
        while (w.t.console.PendingKeys() > 0) w.t.console.ReadKey();
        w.t.dialogs.clear();
        w.t.console.Push(Key::Char(rollBack ? 'y' : 'n'));
        w.t.console.Push(Key::Char(kEnter));  // for an advisory after a kept change
        SettleUnfinishedChange(w.s);
        EXPECT_TRUE(w.t.startDir.Entries().empty()) << "the journal is gone";
        EXPECT_TRUE(w.NoLockLeft());
        // The first write is the journal's own: nothing was changed, nothing is
        // asked. A kept change that left a marriage in disagreement says so.
        if (failAt == 1 || rollBack) {
          ASSERT_EQ(w.t.dialogs.size(), failAt == 1 ? 0u : 1u);
        } else {
          ASSERT_GE(w.t.dialogs.size(), 1u);
          ASSERT_LE(w.t.dialogs.size(), 2u);
          if (w.t.dialogs.size() == 2) {
            ++advised;
            EXPECT_EQ(w.t.dialogs[1].title, " Korvax Advisory: ");
            EXPECT_NE(w.t.dialogs[1].text.find("Z on the player mends them."), std::string::npos);
          }
        }
        if (failAt == 1) {
          EXPECT_EQ(GameFiles(w), before);
          continue;
        }
        EXPECT_EQ(w.t.dialogs[0].title, " Unfinished Change: ");
        EXPECT_NE(w.t.dialogs[0].text.find("marriage change"), std::string::npos) << w.t.dialogs[0].text;
        if (rollBack) {
          EXPECT_EQ(GameFiles(w), before);
          continue;
        }
        EXPECT_EQ(GameFiles(w), stopped);
        // Kept: every notice written so far is whole, and in the order the
        // whole change writes them.
        for (const auto& [name, content] : stopped) {
          if (name == "PLAYER.DAT" || name == "MARRAGE.DAT") continue;
          EXPECT_TRUE(done.at(name).starts_with(content)) << name;
          EXPECT_TRUE(content.empty() || content.ends_with("\r\n")) << name;
        }
      }
      if (::testing::Test::HasFailure()) return;
    }
    // Between players, some cut between two record writes keeps half a
    // marriage; a character's marriage lives in one record and one file.
    if (sc.request >= 0) {
      EXPECT_GT(advised, 0);
    }
  }
}

}  // namespace
}  // namespace korvax
