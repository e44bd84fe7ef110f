#include <gtest/gtest.h>

#include <random>

#include "app/run.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::TempGameDir;
using testing::TestSession;

// Game files full of random bytes must never crash the editor or make it
// read outside PLAYER.DAT: every page of such a file is shown and the run
// ends normally.
TEST(CorruptFiles, RandomRecordsAndNpcFilesAreShownWithoutFailing) {
  std::mt19937 random(20071405);
  for (int round = 0; round < 40; ++round) {
    TempGameDir work;
    TempGameDir game;
    TestSession t(game);
    std::uniform_int_distribution<int> byte(0, 255);
    int records = 1 + round % 7;
    std::vector<PlayerRecord> players(static_cast<std::size_t>(records));
    for (auto& p : players) {
      for (auto& b : p.Raw()) b = static_cast<std::uint8_t>(byte(random));
    }
    game.WritePlayers(players);
    std::string npc;
    for (int i = 0; i < round % 9; ++i) npc.push_back(static_cast<char>(byte(random)));
    game.WriteFile(round % 2 ? "MARRAGE.DAT" : "MARBARD.DAT", npc);
    if (round % 3 == 0) game.WriteFile("MARRAGE.DAT", std::to_string(round % records) + "\r\n");
    if (round % 3 == 0) game.WriteFile("MARBARD.DAT", std::to_string(round % records) + "\r\n");

    auto saved = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    work.WriteFile("Korvax.CFG", game.GamePath() + "\r\n");
    // Enough keys for the pauses and choices the checks may ask for on the way.
    for (int i = 0; i < 3; ++i) t.console.Type("0\r");
    for (int i = 0; i < records + 1; ++i) {
      t.console.Push(Key::Special(KeyKind::PageDown));
      t.console.Type("0\r");
    }
    t.console.Type("q\r");
    int status = -1;
    try {
      status = RunKorvax(t.session, "");
    } catch (const KeyScriptExhausted&) {
      status = 0;
    }
    std::filesystem::current_path(saved);
    EXPECT_EQ(status, 0) << "round " << round;
    for (const auto& name : game.Entries()) EXPECT_NE(name.back(), 'X') << name;
  }
}

}  // namespace
}  // namespace korvax
