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
    // Escape answers every pause and choice the start-up checks may raise
    // (leaving the files as they are) and is no command on the main screen.
    // Then every page once, back to the first, out, and past the credits.
    for (int i = 0; i < 4; ++i) t.console.Push(Key::Char(kEscape));
    for (int i = 0; i < records; ++i) t.console.Push(Key::Special(KeyKind::PageDown));
    t.console.Type("q\r");
    int status = -1;
    try {
      status = RunKorvax(t.session, "");
    } catch (const KeyScriptExhausted&) {
      ADD_FAILURE() << "round " << round << " waited for more keys";
    }
    std::filesystem::current_path(saved);
    EXPECT_EQ(status, 0) << "round " << round;
    EXPECT_EQ(t.console.PendingKeys(), 0u) << "round " << round;
    const std::string position = "Account Number: 1 of " + std::to_string(records) + " players.";
    EXPECT_NE(t.session.Screen().RowText(2).find(position), std::string::npos) << "round " << round;
    ASSERT_FALSE(t.dialogs.empty());
    EXPECT_EQ(t.dialogs.back().title, " Quillmar LORD Tharnel Credits: ") << "round " << round;
    for (const auto& name : game.Entries()) EXPECT_NE(name.back(), 'X') << name;
  }
}

}  // namespace
}  // namespace korvax
