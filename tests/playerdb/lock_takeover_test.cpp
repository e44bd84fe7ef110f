#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "dosfs/directory_watch.h"
#include "dosfs/host_calls.h"
#include "playerdb/game_files.h"
#include "playerdb/lock_file.h"
#include "playerdb/record_access.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::MakePlayer;
using testing::TempGameDir;
using testing::TestSession;

// A game node in a second process that carries out the game's file calls one
// step at a time, when the test says, the way DOSBox carries them out. Its
// create-new is two steps: it has found no lock, and then opens the lock
// with truncation, which takes over a lock created in between.
class GameNode {
 public:
  explicit GameNode(const TempGameDir& dir) : dir_(dir.Path().string()) {
    if (::pipe(toNode_) != 0 || ::pipe(fromNode_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toNode_[1]);
      ::close(fromNode_[0]);
      Serve();
    }
    ::close(toNode_[0]);
    ::close(fromNode_[1]);
  }
  ~GameNode() {
    Send('Q');
    ::close(toNode_[1]);
    ::close(fromNode_[0]);
    ::waitpid(pid_, nullptr, 0);
  }
  GameNode(const GameNode&) = delete;
  GameNode& operator=(const GameNode&) = delete;

  // Does one step and waits till it is done: true when its file call worked.
  //  N  makes LOGNOW.TXT's lock (LOGNOW.TXX) the one the lock steps use,
  //     not PLAYER.DAT's
  //  T  takes the lock over: opens it with truncation, as its create-new does
  //  R  reads record 0
  //  W  writes record 0 back as read, with 1 more gold in the bank
  //  S  opens LOGNOW.TXT and seeks to its end, as an append begins
  //  L  writes its news line where it sought, and closes the file
  //  D  removes the lock
  bool Do(char step) {
    Send(step);
    return Answer();
  }
  // Removes the lock a while from now, without waiting for it; Removed()
  // then says whether the lock was still there to remove.
  void RemoveLockLater() { Send('d'); }
  bool Removed() { return Answer(); }

  static constexpr std::string_view kLine = "  The game node wrote this line of news.\r\n";

 private:
  void Send(char c) {
    if (::write(toNode_[1], &c, 1) != 1) throw std::runtime_error("node gone");
  }
  bool Answer() {
    char c = 0;
    if (::read(fromNode_[0], &c, 1) != 1) throw std::runtime_error("node gone");
    return c == '1';
  }

  [[noreturn]] void Serve() {
    const std::string player = dir_ + "/PLAYER.DAT";
    std::string lock = dir_ + "/PLAYER.DAX";
    const std::string news = dir_ + "/LOGNOW.TXT";
    PlayerRecord record;
    int newsFd = -1;
    off_t newsEnd = 0;
    for (char step = 0; ::read(toNode_[0], &step, 1) == 1 && step != 'Q';) {
      bool ok = false;
      switch (step) {
        case 'N': lock = dir_ + "/LOGNOW.TXX"; ok = true; break;
        case 'T': {
          int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
          ok = fd >= 0 && ::close(fd) == 0;
          break;
        }
        case 'R': {
          int fd = ::open(player.c_str(), O_RDWR);
          ok = fd >= 0 && ::pread(fd, record.Raw().data(), kPlayerRecordSize, 0) == kPlayerRecordSize;
          ::close(fd);
          break;
        }
        case 'W': {
          record.Set(field::GoldInBank, record.Get(field::GoldInBank) + 1);
          int fd = ::open(player.c_str(), O_RDWR);
          ok = fd >= 0 && ::pwrite(fd, record.Raw().data(), kPlayerRecordSize, 0) == kPlayerRecordSize;
          ::close(fd);
          break;
        }
        case 'S':
          newsFd = ::open(news.c_str(), O_WRONLY);
          newsEnd = ::lseek(newsFd, 0, SEEK_END);
          ok = newsFd >= 0 && newsEnd >= 0;
          break;
        case 'L':
          ok = ::pwrite(newsFd, kLine.data(), kLine.size(), newsEnd) == static_cast<ssize_t>(kLine.size());
          ::close(newsFd);
          break;
        case 'D': ok = ::unlink(lock.c_str()) == 0; break;
        case 'd':
          ::usleep(200'000);
          ok = ::unlink(lock.c_str()) == 0;
          break;
      }
      const char answer = ok ? '1' : '0';
      if (::write(fromNode_[1], &answer, 1) != 1) break;
    }
    ::_exit(0);
  }

  std::string dir_;
  int toNode_[2] = {-1, -1};
  int fromNode_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// When the node takes its steps: right after Korvax has created its lock,
// or around Korvax's write, which it cannot see coming.
enum class When { AfterCreate, AroundWrite };

// The test's hooks on the host calls: the steps to take when Korvax creates
// the lock, and before and after its first write to the data file; and the
// writes Korvax made to it.
struct Hooks {
  std::string lockName;
  std::string dataName;
  std::function<void()> afterCreate;
  std::function<void()> beforeWrite;
  std::function<void()> afterWrite;
  int dataFd = -1;
  int writes = 0;
};
Hooks* hooks = nullptr;
HostCalls real;

void InstallHooks(Hooks& h) {
  hooks = &h;
  real = Host();
  Host().open = [](const char* path, int flags, mode_t mode) {
    int fd = real.open(path, flags, mode);
    std::string_view p(path);
    if (fd >= 0 && (flags & O_EXCL) != 0 && p.ends_with(hooks->lockName) && hooks->afterCreate) {
      std::exchange(hooks->afterCreate, nullptr)();
    }
    if (fd >= 0 && p.ends_with(hooks->dataName) && (flags & (O_WRONLY | O_RDWR)) != 0) hooks->dataFd = fd;
    return fd;
  };
  Host().write = [](int fd, const void* bytes, std::size_t count) {
    if (fd != hooks->dataFd) return real.write(fd, bytes, count);
    ++hooks->writes;
    if (hooks->beforeWrite) std::exchange(hooks->beforeWrite, nullptr)();
    ssize_t n = real.write(fd, bytes, count);
    if (hooks->afterWrite) std::exchange(hooks->afterWrite, nullptr)();
    return n;
  };
}

struct LockTakeover : ::testing::TestWithParam<When> {
  TempGameDir dir;
  TestSession t{dir};
  Session& s = t.session;
  ScopedHostCalls restore;
  Hooks h;

  void SetUp() override {
    dir.WritePlayers({MakePlayer("Al"), MakePlayer("Bob")});
    dir.WriteFile("LOGNOW.TXT", "  Old news.\r\n");
    LoadCurrentPlayer(s);
    ASSERT_EQ(DirectoryWatchStatus().mode, WatchMode::Events);
  }
  int Count(const std::string& text, std::string_view part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

// Korvax changes Gems while the node adds to the gold in the bank. Taken
// over at once, Korvax writes nothing until the node has removed the lock,
// and then writes once; seen only after its write, which the node then
// writes over with the record it had read, Korvax writes again from a fresh
// read. Either way the record holds both changes, and the node's lock was
// the node's to remove.
TEST_P(LockTakeover, ARecordWriteLeavesTheTakenLockAloneAndLosesNothing) {
  GameNode node(dir);
  h.lockName = "PLAYER.DAX";
  h.dataName = "PLAYER.DAT";
  if (GetParam() == When::AfterCreate) {
    h.afterCreate = [&] {
      ASSERT_TRUE(node.Do('T') && node.Do('R') && node.Do('W'));
      node.RemoveLockLater();
    };
  } else {
    h.beforeWrite = [&] { ASSERT_TRUE(node.Do('T') && node.Do('R')); };
    h.afterWrite = [&] { ASSERT_TRUE(node.Do('W') && node.Do('D')); };
  }
  const std::int32_t gold = dir.ReadPlayer(0).Get(field::GoldInBank);
  InstallHooks(h);
  s.CurrentPlayer.Set(field::Gems, 77);
  SaveCurrentPlayer(s);
  if (GetParam() == When::AfterCreate) {
    EXPECT_TRUE(node.Removed()) << "Korvax removed the node's lock";
  }
  EXPECT_EQ(h.writes, GetParam() == When::AfterCreate ? 1 : 2);
  const PlayerRecord stored = dir.ReadPlayer(0);
  EXPECT_EQ(stored.Get(field::Gems), 77);
  EXPECT_EQ(stored.Get(field::GoldInBank), gold + 1);
  EXPECT_EQ(s.CurrentPlayer, stored);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT", "PLAYER.DAT"}));
}

// The same for news. Seen after Korvax's append, the node's line has gone
// where Korvax's went, over it: Korvax finds its line gone and appends it
// again. Either way each line is there once, whole.
TEST_P(LockTakeover, AnAppendLeavesTheTakenLockAloneAndLosesNoLine) {
  GameNode node(dir);
  ASSERT_TRUE(node.Do('N'));
  h.lockName = "LOGNOW.TXX";
  h.dataName = "LOGNOW.TXT";
  if (GetParam() == When::AfterCreate) {
    h.afterCreate = [&] {
      ASSERT_TRUE(node.Do('T') && node.Do('S') && node.Do('L'));
      node.RemoveLockLater();
    };
  } else {
    h.beforeWrite = [&] { ASSERT_TRUE(node.Do('T') && node.Do('S')); };
    h.afterWrite = [&] { ASSERT_TRUE(node.Do('L') && node.Do('D')); };
  }
  InstallHooks(h);
  AppendLines(s, s.Paths.News(), {"  Korvax wrote this."});
  if (GetParam() == When::AfterCreate) {
    EXPECT_TRUE(node.Removed()) << "Korvax removed the node's lock";
  }
  EXPECT_EQ(h.writes, GetParam() == When::AfterCreate ? 1 : 2);
  const std::string news = dir.ReadFile("LOGNOW.TXT");
  EXPECT_TRUE(news.starts_with("  Old news.\r\n")) << news;
  EXPECT_EQ(Count(news, "  Korvax wrote this.\r\n"), 1) << news;
  EXPECT_EQ(Count(news, GameNode::kLine), 1) << news;
  EXPECT_EQ(news.size(), std::string("  Old news.\r\n  Korvax wrote this.\r\n").size() + GameNode::kLine.size());
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"LOGNOW.TXT", "PLAYER.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(When, LockTakeover, ::testing::Values(When::AfterCreate, When::AroundWrite),
                         [](const auto& info) {
                           return info.param == When::AfterCreate ? std::string("AtOnce") : "AfterTheWrite";
                         });

// A node whose line came after Korvax's, though it held the lock too: Korvax
// finds its own line whole and does not append it a second time.
TEST_F(LockTakeover, AnAppendFoundWholeIsNotMadeTwice) {
  GameNode node(dir);
  ASSERT_TRUE(node.Do('N'));
  h.lockName = "LOGNOW.TXX";
  h.dataName = "LOGNOW.TXT";
  h.beforeWrite = [&] { ASSERT_TRUE(node.Do('T')); };
  h.afterWrite = [&] { ASSERT_TRUE(node.Do('S') && node.Do('L') && node.Do('D')); };
  InstallHooks(h);
  AppendLines(s, s.Paths.News(), {"  Korvax wrote this."});
  EXPECT_EQ(h.writes, 1);
  EXPECT_EQ(dir.ReadFile("LOGNOW.TXT"), "  Old news.\r\n  Korvax wrote this.\r\n" + std::string(GameNode::kLine));
}

}  // namespace
}  // namespace korvax
