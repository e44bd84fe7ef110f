#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/run.h"
#include "dosfs/host_calls.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::TempGameDir;
using testing::TestSession;

// Where each open PLAYER.DAT stands, by descriptor, every read of it that
// is not one whole record inside the file, and how many records were read
// at their place (so that a read which bypasses the watch shows).
std::map<int, off_t> playerFile;
std::vector<std::string> readsOutside;
int recordReads = 0;
HostCalls real;

void CheckWholeRecord(int fd, off_t at, std::size_t count) {
  struct stat st {};
  real.fstat(fd, &st);
  if (count != kPlayerRecordSize || at % static_cast<off_t>(kPlayerRecordSize) != 0 ||
      at + static_cast<off_t>(count) > st.st_size) {
    readsOutside.push_back(std::to_string(count) + " bytes at " + std::to_string(at) + " of " +
                           std::to_string(st.st_size));
  }
}

HostCalls WatchingPlayerReads() {
  HostCalls h = real;
  h.open = [](const char* path, int flags, mode_t mode) {
    const int fd = real.open(path, flags, mode);
    if (fd >= 0 && std::filesystem::path(path).filename() == "PLAYER.DAT") playerFile[fd] = 0;
    return fd;
  };
  h.close = [](int fd) {
    playerFile.erase(fd);
    return real.close(fd);
  };
  h.lseek = [](int fd, off_t offset, int whence) {
    const off_t at = real.lseek(fd, offset, whence);
    if (playerFile.contains(fd) && at >= 0) playerFile[fd] = at;
    return at;
  };
  h.read = [](int fd, void* into, std::size_t count) {
    const auto file = playerFile.find(fd);
    if (file != playerFile.end()) CheckWholeRecord(fd, file->second, count);
    const ssize_t n = real.read(fd, into, count);
    if (file != playerFile.end() && n > 0) file->second += n;
    return n;
  };
  // A read at a place leaves the file's position where it was.
  h.pread = [](int fd, void* into, std::size_t count, off_t at) {
    if (playerFile.contains(fd)) {
      ++recordReads;
      CheckWholeRecord(fd, at, count);
    }
    return real.pread(fd, into, count, at);
  };
  return h;
}

// The game's files; Korvax's own store logs the deletion of an NPC file
// that names no record, as every change.
std::map<std::string, std::string> Files(const TempGameDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : testing::GameEntries(dir)) files[name] = dir.ReadFile(name);
  return files;
}

// Game files full of random bytes must never crash the editor or make it
// read outside PLAYER.DAT (a spouse number is no record number until it is
// checked): every page of such a file is shown, each read of PLAYER.DAT is
// one of its records, no file is written, and the run ends normally.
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
    // Random spouse numbers lie far out; these lie just past the last record.
    if (round % 2 == 1) {
      players[static_cast<std::size_t>(round) % players.size()].Set(field::MarriedTo, records + round % 3);
    }
    game.WritePlayers(players);
    std::string npc;
    for (int i = 0; i < round % 9; ++i) npc.push_back(static_cast<char>(byte(random)));
    game.WriteFile(round % 2 ? "MARRAGE.DAT" : "MARBARD.DAT", npc);
    if (round % 3 == 0) game.WriteFile("MARRAGE.DAT", std::to_string(round % records) + "\r\n");
    if (round % 3 == 0) game.WriteFile("MARBARD.DAT", std::to_string(round % records) + "\r\n");

    const std::map<std::string, std::string> before = Files(game);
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
    readsOutside.clear();
    recordReads = 0;
    try {
      real = Host();
      ScopedHostCalls restore;
      Host() = WatchingPlayerReads();
      status = RunKorvax(t.session, "");
    } catch (const KeyScriptExhausted&) {
      ADD_FAILURE() << "round " << round << " waited for more keys";
    } catch (const std::exception& e) {
      ADD_FAILURE() << "round " << round << ": " << e.what();
    }
    EXPECT_EQ(readsOutside, std::vector<std::string>{}) << "round " << round << " read outside the records";
    EXPECT_GT(recordReads, 0) << "round " << round << " read no record of PLAYER.DAT at its place";
    std::filesystem::current_path(saved);
    EXPECT_EQ(status, 0) << "round " << round;
    EXPECT_EQ(t.console.PendingKeys(), 0u) << "round " << round;
    const std::string position = "Account Number: 1 of " + std::to_string(records) + " players.";
    EXPECT_NE(t.session.Screen().RowText(2).find(position), std::string::npos) << "round " << round;
    ASSERT_FALSE(t.dialogs.empty());
    EXPECT_EQ(t.dialogs.back().title, " Quillmar LORD Tharnel Credits: ") << "round " << round;
    for (const auto& name : game.Entries()) EXPECT_NE(name.back(), 'X') << name;
    // An NPC file naming no record is reported and deleted; nothing else
    // is touched.
    const std::map<std::string, std::string> after = Files(game);
    for (const auto& [name, bytes] : after) {
      EXPECT_TRUE(before.contains(name) && before.at(name) == bytes) << "round " << round << " wrote " << name;
    }
    EXPECT_TRUE(after.contains("PLAYER.DAT")) << "round " << round;
  }
}

}  // namespace
}  // namespace korvax
