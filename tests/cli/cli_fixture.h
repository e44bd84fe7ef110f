#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_text.h"
#include "playerdb/change_journal.h"
#include "playerdb/change_log.h"
#include "playerdb/journal_format.h"
#include "support/game_dir.h"

namespace korvax::testing {

// A game directory of three players and a start directory of its own (the
// current directory while the test runs), with the command line driven in
// process on string streams.
struct CliFixture : ::testing::Test {
  static constexpr std::int64_t kNow = 1'000'000'000;

  TempGameDir start;
  TempGameDir game;
  std::filesystem::path saved = std::filesystem::current_path();
  std::string out;
  std::string err;
  // What the run takes from outside its arguments: no KORVAX_DIR unless a
  // test sets one.
  CommandLineContext context;

  void SetUp() override {
    std::filesystem::current_path(start.Path());
    PlayerRecord arin = MakePlayer("`$Arin", "Arin Vale");
    arin.Set(field::MarriedTo, 1);
    PlayerRecord bryn = MakePlayer("Bryn", "Bryn Holt", kFemale);
    bryn.Set(field::MarriedTo, 0);
    // A control byte and a code page letter in the name.
    PlayerRecord cass = MakePlayer("Cass\x01\x82", "Cass Rowe");
    cass.Set(field::IsPlayerDead, kFlagYes);
    cass.Set(field::HitPoints, 0);
    cass.Set(field::OnNow, 1);
    game.WritePlayers({arin, bryn, cass});
  }
  void TearDown() override { std::filesystem::current_path(saved); }

  // Runs `korvax --dir GAME args...`; the exit status, or -1 when the editor
  // would start.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--dir", game.Path().string()});
    return RunRaw(args);
  }
  int RunRaw(const std::vector<std::string>& args) {
    std::ostringstream o;
    std::ostringstream e;
    CommandLineOutcome outcome = RunCommandLine(args, o, e, kNow, context);
    out = o.str();
    err = e.str();
    return outcome.exitStatus.value_or(-1);
  }
  // The output with the game directory's path as DIR.
  std::string Out() const {
    std::string text = out;
    const std::string path = game.GamePath();
    for (std::size_t at; (at = text.find(path)) != std::string::npos;) text.replace(at, path.size(), "DIR/");
    return text;
  }
  // The journal of a change of records 0 and 1 to first and second, cut off
  // between its two writes: record 0 is first already, record 1 as it was.
  void PlantCutOffChange(JournalChange cut, const PlayerRecord& first, const PlayerRecord& second) const {
    const PlayerRecord zero = game.ReadPlayer(0);
    const PlayerRecord one = game.ReadPlayer(1);
    cut.entries = {{JournalEntry::Kind::Record, "PLAYER.DAT", 0, std::nullopt, RecordBytes(zero), RecordBytes(first)},
                   {JournalEntry::Kind::Record, "PLAYER.DAT", 1, std::nullopt, RecordBytes(one), RecordBytes(second)}};
    game.WriteFile("Korvax.JNL", FormatChange(cut));
    game.WritePlayers({first, one, game.ReadPlayer(2)});
  }
};

// Log times in UTC, so a test reads the same anywhere.
struct UtcCliFixture : CliFixture {
  void SetUp() override {
    CliFixture::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

inline std::size_t DisplayWidthOf(const std::string& line) { return DisplayWidth(line); }

}  // namespace korvax::testing
