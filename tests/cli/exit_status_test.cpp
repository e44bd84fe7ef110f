/*
 * Runs whole command lines and checks what comes back: the exit status, standard output and
 * standard error. The first test walks a table of cases, each of which may plant its trouble in
 * the game directory, the start directory, the context or the host calls, runs one command line,
 * and then has the fixture built afresh. The later tests cover a full output stream, a lock that
 * another thread keeps fresh, and the shape of the JSON. The fixture's runs leave their text in
 * out and err, so a test reads these before its next run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <streambuf>
#include <thread>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "dosfs/host_calls.h"
#include "session/record_fields.h"

namespace korvax {
namespace {

using testing::CliFixture;
using testing::FailOpens;

// Every way a command can end, and its status: what a command found or
// refused is 1, trouble around it 64 and up.
TEST_F(CliFixture, EachOutcomeEndsWithTheStatusOfTheTable) {
  struct Case {
    std::string name;
    // Takes the fixture as an argument because the lambdas of the table capture nothing; the loop
    // passes *this.
    std::function<void(CliFixture&)> plant;
    std::vector<std::string> args;  // after --dir GAME, unless raw
    // True where the case gives --dir itself or must do without it, as when the directory comes
    // from Korvax.CFG or KORVAX_DIR.
    bool raw;
    int status;
    // An empty string demands an empty standard error: "a finding" ends with 1 and yet says
    // nothing there.
    std::string err;  // found in standard error
  };
  auto none = [](CliFixture&) {};
  // The statuses from 64 up agree with the codes of sysexits.h. They part troubles that look
  // alike: no room to create the lock is 73, a read that fails is 74, and a file that may not be
  // opened is 77.
  const std::vector<Case> cases = {
      {"clean", none, {"check"}, false, 0, ""},
      {"a finding",
       [](CliFixture& f) {
         auto p = f.game.ReadPlayers();
         p[2].Set(field::HitPoints, -5);
         f.game.WritePlayers(p);
       },
       {"check"}, false, 1, ""},
      {"no such record", none, {"show", "9"}, false, 1, "korvax: no record 9: PLAYER.DAT holds 3 records"},
      {"a refused value", none, {"set", "1", "Level=13"}, false, 1, "korvax set: Level=13: Please enter"},
      {"no such change", none, {"undo", "7"}, false, 1, "korvax: no change 7 in Korvax.LOG."},
      {"usage", none, {"lsit"}, false, 64, "korvax: unknown command: lsit"},
      {"a field twice", none, {"set", "1", "Gems=1", "Gems=2"}, false, 64, "korvax: Gems is given twice"},
      {"PLAYER.DAT a directory",
       [](CliFixture& f) {
         // The file has to go first, so that the directory is the one entry left that matches the
         // name without regard to case. The message then shows the name as it stands on the disk,
         // in lower case.
         std::filesystem::remove(f.game.File("PLAYER.DAT"));
         std::filesystem::create_directory(f.game.File("player.dat"));
       },
       {"list"}, false, 65, "/player.dat is a directory, not the game's player file"},
      {"no PLAYER.DAT", [](CliFixture& f) { std::filesystem::remove(f.game.File("PLAYER.DAT")); }, {"check"}, false,
       66, ", from --dir, holds no PLAYER.DAT"},
      {"no game directory", none, {"list", "--dir", "/nonexistent/lord"}, true, 66,
       "korvax: the game directory /nonexistent/lord/, from --dir, does not exist"},
      {"Korvax.CFG names no directory", [](CliFixture& f) { f.start.WriteFile("Korvax.CFG", "/nonexistent/\r\n"); },
       {"list"}, true, 66, "korvax: the game directory /NONEXISTENT/, from Korvax.CFG, does not exist"},
      {"no configuration", none, {"list"}, true, 78, "korvax: no game directory"},
      {"KORVAX_DIR not a name Korvax can use", [](CliFixture& f) { f.context.korvaxDir = "/srv/\xff"; }, {"list"},
       true, 78, "korvax: KORVAX_DIR: Korvax cannot use the directory name"},
      {"PLAYER.DAT may not be read", [](CliFixture&) { FailOpens("/PLAYER.DAT", EACCES, false); }, {"list"}, false,
       77, "korvax: I/O error 5 (access denied) trying to open"},
      {"no room for the lock", [](CliFixture&) { FailOpens("/PLAYER.DAX", ENOSPC, true); },
       {"set", "1", "Gems=3"}, false, 73, "korvax: I/O error 101 (disk write error) trying to create"},
      {"the disk fails a read",
       [](CliFixture&) {
         // EIO comes out as I/O error 100, just as EACCES becomes 5 and ENOSPC becomes 101 in the
         // two cases above.
         Host().read = [](int, void*, std::size_t) -> ssize_t {
           errno = EIO;
           return -1;
         };
       },
       {"list"}, false, 74, "korvax: I/O error 100"},
      {"control bytes typed into an argument", none, {"\x1b[2Jx"}, true, 64, "korvax: unknown command: \\x1b[2Jx"},
      {"an exception of no kind the table names, before any command runs",
       [](CliFixture& f) {
         // With no arguments at all, the game directory can come only from the context. It names a
         // real directory, and the three calls that look at one throw, whichever of them is
         // reached first.
         f.context.korvaxDir = f.game.Path().string();
         Host().lstat = [](const char*, struct stat*) -> int { throw std::bad_alloc(); };
         Host().stat = [](const char*, struct stat*) -> int { throw std::bad_alloc(); };
         Host().listDirectory = [](const char*, std::vector<std::string>&) -> int { throw std::bad_alloc(); };
       },
       {}, true, 70, "korvax: internal error: std::bad_alloc"},
  };
  for (const Case& c : cases) {
    // Made anew in each turn, before plant replaces any call: the next case needs a host without
    // this one's failures.
    ScopedHostCalls host;
    c.plant(*this);
    const int status = c.raw ? RunRaw(c.args) : Run(c.args);
    EXPECT_EQ(status, c.status) << c.name << "\n" << err;
    // Searching for an empty string succeeds in any text, so the branch below would let unexpected
    // errors pass.
    if (c.err.empty()) {
      EXPECT_EQ(err, "") << c.name;
    } else {
      EXPECT_NE(err.find(c.err), std::string::npos) << c.name << "\n" << err;
    }
    // The host calls planted above are still in force here, as host lives to the end of the loop
    // body. The files are removed through std::filesystem, which does not go through Host().
    context = {};
    for (const auto& name : game.Entries()) std::filesystem::remove_all(game.File(name));
    for (const auto& name : start.Entries()) std::filesystem::remove_all(start.File(name));
    // GoogleTest calls SetUp once for a test, not for each turn of a loop, so the next case gets
    // its game only by this call.
    SetUp();
  }
}

// A stream with no room left, as /dev/full is.
struct NoRoom : std::streambuf {
  // The buffer has no put area, so the first character written already ends up here, and the eof
  // makes the stream above it fail.
  int overflow(int) override { return traits_type::eof(); }
};

TEST_F(CliFixture, OutputThatCannotBeWrittenEndsWith74) {
  NoRoom full;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--dir", game.Path().string(), "list", "--json"}, {"--version"}, {"--help"}}) {
    // A new stream for each turn, since the error state of a failed one stays set.
    std::ostream to(&full);
    std::ostringstream e;
    EXPECT_EQ(RunCommandLine(args, to, e, kNow).exitStatus, kExitIoError) << args.back();
    EXPECT_EQ(e.str(), "korvax: cannot write standard output\n") << args.back();
  }
  // Trouble that came first keeps its status.
  std::ostream to(&full);
  std::ostringstream e;
  EXPECT_EQ(RunCommandLine({"--dir", "/nonexistent", "list"}, to, e, kNow).exitStatus, kExitNoInput);
}

// Another program that keeps its lock on PLAYER.DAT alive, touching it
// every millisecond: a command waits as long as the wait allows, gives up
// with 69, and leaves the lock where it was.
TEST_F(CliFixture, ALockKeptAlivePastTheWaitEndsWith69) {
  // At about 18.2 ticks a second, 9 ticks are 0.49 seconds.
  context.lockWaitTicks = 9;  // half a second
  // The file must be there before the thread starts: last_write_time throws when it is missing,
  // and an exception that leaves a thread ends the whole process.
  game.WriteFile("PLAYER.DAX", "");
  std::atomic<bool> done = false;
  std::thread other([&] {
    while (!done) {
      std::filesystem::last_write_time(game.File("PLAYER.DAX"), std::filesystem::file_time_type::clock::now());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"check"}, {"set", "0", "Gems=3"}}) {
    // EXPECT and not ASSERT, because returning from here would destroy a thread not yet joined,
    // which terminates the process.
    EXPECT_EQ(Run(args), kExitUnavailable) << args[0];
    EXPECT_NE(err.find("PLAYER.DAX is held by a program that keeps using the file; gave up waiting for it\n"),
              std::string::npos)
        << err;
  }
  // Must come before the join, which would otherwise wait forever for the loop in the thread.
  done = true;
  other.join();
  EXPECT_EQ(game.Entries(), (std::vector<std::string>{"PLAYER.DAT", "PLAYER.DAX"}));
}

// Every key of a JSON output, at any depth.
void CollectKeys(const nlohmann::json& j, std::vector<std::string>& keys) {
  // The key goes in before those below it: {"a": [{"b": 1}]} gives a, then b. Plain values end the
  // recursion and add nothing.
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      keys.push_back(key);
      CollectKeys(value, keys);
    }
  } else if (j.is_array()) {
    for (const auto& item : j) CollectKeys(item, keys);
  }
}

// Lower-case words joined by "_": record_count, not recordCount or _x.
bool IsSnakeCase(const std::string& key) {
  // Refusing a "_" in front here is also what makes key[i - 1] valid below: at i = 0 the character
  // is a letter, so the look back is never reached.
  if (key.empty() || key.front() < 'a' || key.front() > 'z' || key.back() == '_') return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // A "_" may not follow another: "a__b" fails at i = 2.
    if (!word && (c != '_' || key[i - 1] == '_')) return false;
  }
  return true;
}

// Compares exactly, capitals included. It lets names such as HitPoints pass as keys, which
// IsSnakeCase refuses.
bool IsRecordFieldName(const std::string& key) {
  for (const RecordField& f : kRecordFields) {
    if (f.name == key) return true;
  }
  return false;
}

TEST_F(CliFixture, EveryJsonOutputIsOneObjectOfFormatOneWithKeysInOneStyle) {
  auto players = game.ReadPlayers();
  players[2].Set(field::HitPoints, -5);
  players[1].Set(field::MarriedTo, 2);
  game.WritePlayers(players);
  game.WriteFile("MARRAGE.DAT", "x\r\n");
  game.WriteFile("LOGNOW.TXX", "");
  // Gives history its one change, which the end of the test expects with ID 1.
  ASSERT_EQ(Run({"set", "0", "Gems=9"}), 0) << err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "--json"}, {"list", "--json"}, {"show", "1", "--json"},
        {"history", "--json"}}) {
    // The status is left unchecked, since check ends with 1 when it has findings, as it has here.
    Run(args);
    // The ordered type keeps the keys as they were written. The plain one sorts them, so it could
    // not show that "format" comes first.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(out);
    ASSERT_TRUE(doc.is_object()) << args[0];
    EXPECT_EQ(doc.begin().key(), "format") << args[0];
    EXPECT_EQ(doc["format"], 1) << args[0];
    std::vector<std::string> keys;
    CollectKeys(nlohmann::json::parse(out), keys);
    for (const std::string& key : keys) {
      EXPECT_TRUE(IsSnakeCase(key) || IsRecordFieldName(key)) << args[0] << ": " << key;
    }
  }
  Run({"check", "--json"});
  const auto report = nlohmann::json::parse(out);
  // Without this, an empty list of findings would pass the loop below unnoticed.
  ASSERT_GE(report["findings"].size(), 3u) << out;
  for (const auto& finding : report["findings"]) {
    EXPECT_TRUE(finding.contains("text")) << finding;
    EXPECT_FALSE(finding.contains("message")) << finding;
  }
  Run({"history", "--json"});
  const auto changes = nlohmann::json::parse(out)["changes"];
  ASSERT_EQ(changes.size(), 1u) << out;
  EXPECT_EQ(changes[0]["id"], 1);
  EXPECT_EQ(changes[0]["text"], "#0 Arin: set: Gems 5 -> 9");
  // 19 characters are a date, a blank and a time to the second; the value itself is not compared
  // here.
  EXPECT_EQ(changes[0]["time"].get<std::string>().size(), 19u) << out;
}

}  // namespace
}  // namespace korvax
