/*
 * Runs the counting, loading, saving, refreshing and adding of player records against a PLAYER.DAT
 * in a temporary directory, then compares the stored records, the directory listing and the
 * session. The usual path is to write players, set CurrentIndex, load into CurrentPlayer, change a
 * field there and save. The load also sets the base that a later save or refresh compares with, so
 * it comes first. Listings are checked because a lock left behind would show there.
 */
#include "playerdb/record_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "dosfs/directory_watch.h"
#include "dosfs/dos_error.h"
#include "dosfs/host_calls.h"
#include "session/text.h"
#include "support/dos_code.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::DosCodeOf;
using testing::TempGameDir;
using testing::TestSession;

// The nickname carries the index, P0 first, so a record read from the wrong place shows by its
// name.
std::vector<PlayerRecord> Players(int count) {
  std::vector<PlayerRecord> players;
  for (int i = 0; i < count; ++i) players.push_back(MakePlayer("P" + std::to_string(i)));
  return players;
}

// A record with a different value in every byte, so that any byte the
// program rewrites wrongly shows.
PlayerRecord DistinctBytes(std::uint8_t seed) {
  PlayerRecord::Bytes bytes;
  // 7 shares no factor with 256, so values repeat only after 256 bytes, more than the 236 of a
  // record. With seed 1, byte 36 holds 253 and byte 37 wraps to 4.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return PlayerRecord(bytes);
}

ino_t Inode(const std::filesystem::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// The order of the members matters: the session is built from the directory and s refers into it,
// so dir comes first and is destroyed last.
struct RecordAccess : ::testing::Test {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
};

TEST_F(RecordAccess, CountsAndLoadsTheRecordsOfTheFile) {
  EXPECT_EQ(PlayerCount(s), 1) << "no PLAYER.DAT yet";
  EXPECT_TRUE(dir.Entries().empty());

  dir.WritePlayers(Players(12));
  EXPECT_EQ(PlayerCount(s), 12);
  // Indexes start at 0, so 11 is the last of the 12 records.
  s.CurrentIndex = RecordNumber(11);
  LoadCurrentPlayer(s);
  EXPECT_EQ(s.LoadedRecordCount, 12);
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "P11");
  EXPECT_EQ(LoadOtherPlayer(s, 4).Text(field::Nickname), "P4");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAT"}) << "no lock left behind";
}

TEST_F(RecordAccess, RecordCountForTheMarriageChecksStopsAt255) {
  // These counts straddle the limit. Cut to a byte instead of capped, 256 would give 0 and 257
  // would give 1.
  for (int count : {255, 256, 257}) {
    dir.WritePlayers(Players(count));
    LoadCurrentPlayer(s);
    EXPECT_EQ(s.LoadedRecordCount, 255) << count;
    EXPECT_EQ(PlayerCount(s), count);
  }
}

TEST_F(RecordAccess, SaveRewritesTheRecordInPlaceAndNothingElse) {
  // The three seeds make neighbouring records differ at every offset, so a write that lands in the
  // wrong record cannot pass unseen.
  dir.WritePlayers({DistinctBytes(1), DistinctBytes(2), DistinctBytes(3)});
  ino_t before = Inode(dir.File("PLAYER.DAT"));
  s.CurrentIndex = RecordNumber(1);
  LoadCurrentPlayer(s);
  EXPECT_EQ(s.CurrentPlayer, DistinctBytes(2));
  s.CurrentPlayer.Set(field::Gems, 77);
  SaveCurrentPlayer(s);

  PlayerRecord expected = DistinctBytes(2);
  expected.Set(field::Gems, 77);
  EXPECT_EQ(dir.ReadPlayers(), (std::vector<PlayerRecord>{DistinctBytes(1), expected, DistinctBytes(3)}));
  EXPECT_EQ(Inode(dir.File("PLAYER.DAT")), before) << "the game may hold the file open";
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAT"});
}

TEST_F(RecordAccess, TrailingBytesOfAPartRecordAreNeverTouched) {
  PlayerRecord one = DistinctBytes(5);
  std::string bytes(one.Raw().begin(), one.Raw().end());
  // One whole record and one stray byte make 237 bytes; the count takes only the whole record.
  dir.WriteFile("PLAYER.DAT", bytes + "\xA5");
  EXPECT_EQ(PlayerCount(s), 1);
  LoadCurrentPlayer(s);
  EXPECT_EQ(s.LoadedRecordCount, 1);
  s.CurrentPlayer.SetText(field::Nickname, "Changed");
  SaveCurrentPlayer(s);
  // Record 1 would begin at the stray byte, which is too little to fill it.
  EXPECT_EQ(DosCodeOf([&] { LoadOtherPlayer(s, 1); }), dos::kReadError);

  std::string after = dir.ReadFile("PLAYER.DAT");
  ASSERT_EQ(after.size(), 237u);
  EXPECT_EQ(after.back(), '\xA5');
  EXPECT_EQ(dir.ReadPlayer(0).Text(field::Nickname), "Changed");
}

TEST_F(RecordAccess, FailuresAreFatalDosErrorsAndLeaveNoLockOrDamage) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    int code;
  };
  // The cases run in order and build on each other: the first needs an empty directory, the second
  // writes the three players that the later ones rely on, and the last changes the paths, so it
  // stays at the end. With three records, 3 is the next free index, and a write at 5 would leave 3
  // and 4 undefined.
  std::vector<Case> cases = {
      {"load with no PLAYER.DAT", [&] { LoadCurrentPlayer(s); }, dos::kFileNotFound},
      {"record past the end", [&] { dir.WritePlayers(Players(3)); LoadOtherPlayer(s, 3); }, dos::kReadError},
      {"negative record", [&] { LoadOtherPlayer(s, -1); }, dos::kReadError},
      {"current index past the end", [&] { s.CurrentIndex = RecordNumber(200); LoadCurrentPlayer(s); }, dos::kReadError},
      // Writing beyond the record after the last would fill the gap with
      // garbage players.
      {"write leaving a gap", [&] { PlayerRecord gap = MakePlayer("Gap"), base; WritePlayerRecord(s, RecordNumber(5), gap, base); },
       dos::kReadError},
      {"game directory missing",
       [&] { s.Paths = GamePaths(dir.GamePath() + "GONE\\"); SaveCurrentPlayer(s); }, dos::kPathNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosCodeOf(c.operation), c.code) << c.what;
    for (const auto& name : dir.Entries()) EXPECT_EQ(name, "PLAYER.DAT") << c.what;
  }
  EXPECT_EQ(dir.ReadPlayers(), Players(3));
  EXPECT_EQ(s.LoadedRecordCount, 3) << "counted before the read failed";
}

// A PLAYER.DAT that cannot be looked at is no file of one record: paging
// over such a count would wrap and edits land on other players.
TEST_F(RecordAccess, PlayerCountIsOneOnlyWhenThereIsNoPlayerFile) {
  // Static, because the lstat replacement below captures nothing and still has to reach both.
  static int err = 0;
  static HostCalls real;
  // Without a watch, whether the file is there is a look at the file itself.
  WatchDirectoryOf("");
  ScopedHostCalls restore;
  // Copied before lstat is replaced; copied afterwards, the replacement would call itself without
  // end.
  real = Host();
  Host().lstat = [](const char* p, struct stat* st) {
    if (std::string_view(p).ends_with("PLAYER.DAT")) return errno = err, -1;
    return real.lstat(p, st);
  };
  dir.WritePlayers(Players(3));
  struct Case {
    int err;
    int code;
  };
  // Only ENOENT means that there is no file. It gives 1 although three records are on disk, which
  // shows that the answer came from the replaced call; the other two errors must surface as DOS
  // errors, not as a count.
  for (const Case& c : {Case{ENOENT, 0}, Case{EIO, dos::kReadError}, Case{EACCES, dos::kAccessDenied}}) {
    err = c.err;
    std::int16_t count = 0;
    EXPECT_EQ(DosCodeOf([&] { count = PlayerCount(s); }), c.code) << c.err;
    if (c.code == 0) {
      EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PLAYER.DAT"});
  }
}

// The game writes the record between our read and our save.
struct GameWroteMeanwhile : RecordAccess {
  // The load comes before the game's write, so the session keeps the old record as buffer and base
  // while the disk has 50 gems and 4321 experience. Loaded afterwards, there would be nothing to
  // merge.
  void SetUp() override {
    dir.WritePlayers(Players(3));
    s.CurrentIndex = RecordNumber(1);
    LoadCurrentPlayer(s);
    PlayerRecord game = dir.ReadPlayer(1);
    game.Set(field::Gems, 50);
    game.Set(field::Experience, 4321);
    dir.WritePlayers({dir.ReadPlayer(0), game, dir.ReadPlayer(2)});
  }
};

TEST_F(GameWroteMeanwhile, ASaveKeepsTheGamesFieldsAndOursWin) {
  s.CurrentPlayer.Set(field::Gems, 9);
  SaveCurrentPlayer(s);
  PlayerRecord expected = Players(3)[1];
  expected.Set(field::Gems, 9);
  expected.Set(field::Experience, 4321);
  EXPECT_EQ(dir.ReadPlayer(1), expected);
  EXPECT_EQ(s.CurrentPlayer, expected) << "the buffer shows what was written";
  // The base moves on to the written record, so the next save does not take the game's experience
  // for a change of ours.
  EXPECT_EQ(CurrentPlayerBase(s), expected);
  EXPECT_EQ(dir.ReadPlayer(0), Players(3)[0]);
  EXPECT_EQ(dir.ReadPlayer(2), Players(3)[2]);
}

TEST_F(GameWroteMeanwhile, ARefreshTakesTheRecordAndKeepsOurUnsavedChange) {
  s.CurrentPlayer.Set(field::Charm, 99);
  EXPECT_TRUE(RefreshCurrentPlayer(s));
  EXPECT_EQ(s.CurrentPlayer.Get(field::Gems), 50);
  EXPECT_EQ(s.CurrentPlayer.Get(field::Experience), 4321);
  EXPECT_EQ(s.CurrentPlayer.Get(field::Charm), 99);
  // The base becomes the disk's record, without our Charm of 99, so that change still counts as
  // unsaved.
  EXPECT_EQ(CurrentPlayerBase(s), dir.ReadPlayer(1));
  EXPECT_FALSE(RefreshCurrentPlayer(s)) << "nothing new the second time";
  EXPECT_FALSE(dir.Exists("PLAYER.DAX"));
}

TEST_F(RecordAccess, WritingTheRecordJustPastTheEndAddsIt) {
  dir.WritePlayers(Players(2));
  PlayerRecord added = MakePlayer("New");
  PlayerRecord base;
  // With two records, index 2 leaves no gap, so the write extends the file instead of failing.
  WritePlayerRecord(s, RecordNumber(2), added, base);
  EXPECT_EQ(dir.ReadPlayers().size(), 3u);
  EXPECT_EQ(dir.ReadPlayer(2).Text(field::Nickname), "New");
}

TEST_F(RecordAccess, UpperCasedGamePathReachesALowerCaseDirectory) {
  std::filesystem::create_directory(dir.File("lord"));
  dir.WriteFile("lord/player.dat", std::string(kPlayerRecordSize, '\0'));
  // The whole path is upper-cased, the temporary directory's own part too, so each name on the way
  // has to be matched without regard to case.
  s.Paths = GamePaths(UpperCase(dir.Path().string() + "\\lord\\"));
  LoadCurrentPlayer(s);
  s.CurrentPlayer.SetText(field::Nickname, "Found");
  SaveCurrentPlayer(s);
  // Byte 0 of the record is the nickname's length, so its text starts at 1.
  EXPECT_EQ(dir.ReadFile("lord/player.dat").substr(1, 5), "Found");
  EXPECT_EQ(dir.Entries("lord"), std::vector<std::string>{"player.dat"});
}

TEST_F(RecordAccess, OneBlankGamePathMeansTheCurrentDirectory) {
  dir.WritePlayers(Players(2));
  s.Paths = GamePaths(" ");
  EXPECT_EQ(s.Paths.Player(), "PLAYER.DAT");
  EXPECT_EQ(s.Paths.File("LOGNOW.TXT"), "LOGNOW.TXT");
  auto cwd = std::filesystem::current_path();
  // The bare file name resolves against the process's current directory, so all file calls of the
  // session happen before it is put back.
  std::filesystem::current_path(dir.Path());
  s.CurrentIndex = RecordNumber(1);
  LoadCurrentPlayer(s);
  const PlayerRecord other = LoadOtherPlayer(s, 0);
  s.CurrentPlayer.Set(field::Kids, 4);
  SaveCurrentPlayer(s);
  std::int16_t count = PlayerCount(s);
  std::filesystem::current_path(cwd);

  EXPECT_EQ(s.Paths.Player(), "PLAYER.DAT");
  EXPECT_EQ(s.CurrentPlayer.Text(field::Nickname), "P1");
  EXPECT_EQ(other.Text(field::Nickname), "P0");
  EXPECT_EQ(dir.ReadPlayer(1).Get(field::Kids), 4);
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace korvax
