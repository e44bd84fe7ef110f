// Writes the first inputs of every fuzz target, made by Korvax's own code
// from invented players: DIR/<reader>/<seed>, one directory per target.
// make fuzz runs it before the targets; the fuzzer takes it from there.
//
// usage: korvax_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "playerdb/change_log.h"
#include "playerdb/journal_format.h"
#include "session/player_record.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using Parts = std::vector<std::optional<std::string>>;
using testing::MakePlayer;

// A fixed time in place of the clock, so the log lines and journal changes do not depend on when
// the seeds are made.
constexpr std::int64_t kStart = 1'000'000'000;

class SeedWriter {
 public:
  explicit SeedWriter(std::filesystem::path dir) : dir_(std::move(dir)) {}
  void Write(const std::string& reader, const std::string& seed, const std::string& bytes) const {
    // An ofstream creates no directories, so the target's own must be there first. One that
    // already exists is no error, which lets each seed of a target come through here.
    std::filesystem::create_directories(dir_ / reader);
    // Binary keeps line ends, Ctrl-Z and zero bytes as given on every platform; truncating
    // replaces the seed of an earlier run instead of leaving its tail behind.
    std::ofstream out(dir_ / reader / seed, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // For targets that split their input with fuzz::Parts: JoinParts packs the parts into one
  // string, and the overload above writes it. Targets that take the raw bytes as their file use
  // that one directly.
  void Write(const std::string& reader, const std::string& seed, const Parts& parts) const {
    Write(reader, seed, fuzz::JoinParts(parts));
  }

 private:
  std::filesystem::path dir_;
};

// Built from a pair of iterators, so zero bytes inside the record are copied and do not end the
// string.
std::string Bytes(const PlayerRecord& r) { return std::string(r.Raw().begin(), r.Raw().end()); }

// The records stand back to back with no header, so a player's place in the vector is its record
// number. No records give an empty file.
std::string PlayerFile(const std::vector<PlayerRecord>& records) {
  std::string bytes;
  for (const PlayerRecord& r : records) bytes += Bytes(r);
  return bytes;
}

// Three players: a married pair and one whose name carries color codes.
std::vector<PlayerRecord> Players() {
  PlayerRecord al = MakePlayer("Al", "Al Brand");
  PlayerRecord bo = MakePlayer("`#Bo", "Bo Kell", kFemale);
  PlayerRecord cy = MakePlayer("Cy", "Cy Dunn");
  // MarriedTo holds a record number, here the place in the vector returned below: Al is 0 and Bo
  // is 1, so each names the other. Changing the order breaks these links and the record numbers
  // used by the NPC, journal and undo seeds.
  al.Set(field::MarriedTo, 1);
  bo.Set(field::MarriedTo, 0);
  al.ForgetAssignments();
  bo.ForgetAssignments();
  cy.ForgetAssignments();
  return {al, bo, cy};
}

// A record no screen of the game would show: texts whose length byte runs
// past their field, negative and out-of-range stats, a spouse past the end.
PlayerRecord OddPlayer() {
  PlayerRecord r = MakePlayer("Odd");
  r.Raw()[field::Nickname.offset] = 255;
  r.Raw()[field::TimeCameInGame.offset] = 200;
  r.Set(field::HitPoints, -5);
  r.Set(field::GoldInHand, -1);
  r.Set(field::SkillClass, 9);
  r.Set(field::MarriedTo, 300);
  r.Set(field::SexOfPlayer, 7);
  return r;
}

void PlayerFileSeeds(const SeedWriter& w) {
  const std::vector<PlayerRecord> players = Players();
  w.Write("player_file", "three", PlayerFile(players));
  w.Write("player_file", "odd-size", PlayerFile(players) + std::string(100, 'x'));
  // No whole record is left, so the target serves none and skips loading, drawing and `show 0`.
  w.Write("player_file", "one-byte-short", PlayerFile({players[0]}).substr(0, kPlayerRecordSize - 1));
  w.Write("player_file", "odd-player", PlayerFile({OddPlayer(), players[1]}));
  // One more than the 255 records served: the target then also reads record 255, the first past
  // those served, and expects `check` to report findings.
  w.Write("player_file", "256-records", PlayerFile(std::vector<PlayerRecord>(256, players[2])));
  w.Write("player_file", "empty", "");
}

void NpcFileSeeds(const SeedWriter& w) {
  const std::string players = PlayerFile(Players());
  // control: the current record, which files are there (1 MARRAGE.DAT, 2
  // MARBARD.DAT), the operator's keys.
  w.Write("npc_files", "both-valid", Parts{std::string("\0\3", 2), players, "1\r\n", "2\r\n"});
  // Both files name record 0, which is also the current record, so the operator has to choose; the
  // keys after the two control bytes answer. The literal is split because "\33" would be a single
  // octal escape, and the length is given because the first byte is zero.
  w.Write("npc_files", "married-to-both", Parts{std::string("\0\3" "3\r", 4), players, "0\r\n", "0\r\n"});
  w.Write("npc_files", "keep-both", Parts{std::string("\0\3" "0\r", 4), players, "0\r\n", "0\r\n"});
  // Neither file names a record: 7 is past the three players, and abc is no number. Both are to be
  // deleted.
  w.Write("npc_files", "invalid", Parts{std::string("\1\3  ", 4), players, "7\r\n", "abc\r\n"});
  // The word is found after blank lines and spaces and ends before the Ctrl-Z, giving 2. The 9 is
  // a literal of its own so that it does not become part of the hex escape.
  w.Write("npc_files", "blank-lines", Parts{std::string("\2\1 ", 3), players, "\r\n\r\n  2 \x1A" "9", ""});
  w.Write("npc_files", "minus-one", Parts{std::string("\0\2 ", 3), players, "", "-1\r\n"});
  // Record numbers are kept in 8 bits, so 300 becomes 300 - 256 = 44, still past the three
  // players.
  w.Write("npc_files", "wraps", Parts{std::string("\0\1 ", 3), players, "300", ""});
  // The file is there but holds no word, which reads as 0 and so names Al, a valid spouse.
  w.Write("npc_files", "empty-file", Parts{std::string("\0\1 ", 3), players, "", ""});
}

void TimeFileSeeds(const SeedWriter& w) {
  // The first byte is the control byte. Where it is zero the string needs an explicit length, or
  // it would end at once, and the text after it a literal of its own: "\012" would be one line
  // feed instead of a zero byte and "12".
  const std::vector<std::pair<std::string, std::string>> seeds = {
      {"day", std::string("\0" "12\r\n345\r\n", 10)}, {"one", std::string("\0" "7", 2)},
      {"ctrl-z", std::string("\0" "\x1A" "12", 4)},   {"empty", std::string("\0", 1)},
      {"missing", "\1"},                            {"debug-codes", "\2`4X\r\n"},
      {"line-first", std::string("\0" "\r\n99", 5)},
  };
  for (const auto& [name, bytes] : seeds) w.Write("time_file", name, bytes);
}

void ConfigFileSeeds(const SeedWriter& w) {
  // The whole input is the file's content, with no control byte. No seed holds a zero byte, so
  // plain literals do.
  const std::vector<std::pair<std::string, std::string>> seeds = {
      {"lower", "lord\\\r\n"},          {"upper", "LORD/"},     {"drive", "C:\\LORD\\\r\n"},
      {"utf8", "Sp\xC3\xA4t/\r\n"},     {"long", std::string(100, 'A') + "\r\n"},
      {"ctrl-z", "lord\x1A\\\r\n"},     {"empty", ""},          {"root", "/\r\n"},
      {"blank", " \r\n"},               {"dots", "..\\lord\\..\\lord\\\n"},
  };
  for (const auto& [name, bytes] : seeds) w.Write("config_file", name, bytes);
}

// The log of changes 1 to count, one line each.
std::string Log(std::uint32_t first, std::uint32_t count) {
  std::string log;
  // IDs run from first to first + count - 1: Log(1, 3) gives changes 1, 2 and 3, and Log(4, 1) the
  // single line that follows them.
  for (std::uint32_t id = first; id < first + count; ++id) {
    log += LogTime(kStart + id * 60) + "  " + std::to_string(id) + "  #0 Al: Gems 5 -> " + std::to_string(id) + "\r\n";
  }
  return log;
}

// Holds the whole record before and after, not just the changed field, so n must be the place of
// both in their player lists.
JournalEntry RecordEntry(std::uint32_t n, const PlayerRecord& before, const PlayerRecord& after) {
  return {JournalEntry::Kind::Record, "PLAYER.DAT", n, std::nullopt, Bytes(before), Bytes(after)};
}

JournalChange Change(std::string id, std::vector<JournalEntry> entries, std::string words) {
  JournalChange c;
  c.id = std::move(id);
  c.pid = 4242;
  c.host = "bbs";
  c.started = kStart;
  // Must come before the next two assignments, which read the size of c.entries. The marriage,
  // with five entries, gets 5 in both words and complete.
  c.entries = std::move(entries);
  c.words = {{c.entries.size(), std::move(words)}};
  c.complete = {c.entries.size()};
  return c;
}

struct Changes {
  std::vector<PlayerRecord> before = Players();
  // Copies before, so before has to stay declared above it. Both are filled when the constructor
  // body starts, which then edits after alone.
  std::vector<PlayerRecord> after = before;
  JournalChange gems;
  JournalChange marriage;
  JournalChange violet;

  Changes() {
    after[2].Set(field::Gems, 9);
    // RecordEntry copies the bytes at this moment, so this change holds the new gems but none of
    // the marriage set below.
    gems = Change("4", {RecordEntry(2, before[2], after[2])}, "#2 Cy: Gems 5 -> 9");
    // Cy marries Bo, who was married to Al; the news and Bo's mail told.
    after[0].Set(field::MarriedTo, -1);
    after[1].Set(field::MarriedTo, 2);
    after[2].Set(field::MarriedTo, 1);
    // The entries start with record 2, which the half-made PLAYER.DAT of JournalSeeds relies on.
    // The 10 given for LOGNOW.TXT is the length of "Old news\r\n", the text that file holds there
    // before the append; change the two together.
    marriage = Change("4",
                      {RecordEntry(2, before[2], after[2]), RecordEntry(1, before[1], after[1]),
                       RecordEntry(0, before[0], after[0]),
                       {JournalEntry::Kind::Append, "LOGNOW.TXT", 0, 10, std::nullopt, "`0Cy and Bo were married.\r\n"},
                       {JournalEntry::Kind::Append, "MAIL1.DAT", 0, std::nullopt, std::nullopt, "Cy married you.\r\n"}},
                      "#2 Cy: married to Bo (#1); Al divorced from Bo");
    // The contents are record numbers, 0 for Al and 2 for Cy. The two names differ only in case,
    // so where case does not count they are one file, and the delete has to come before the
    // create.
    violet = Change("4",
                    {{JournalEntry::Kind::Delete, "MARRAGE.DAT", 0, std::nullopt, std::nullopt, "0\r\n"},
                     {JournalEntry::Kind::Create, "marrage.dat", 0, std::nullopt, std::nullopt, "2\r\n"}},
                    "#2 Cy: married to Violet; Al divorced from Violet");
  }
};

void JournalSeeds(const SeedWriter& w) {
  const Changes c;
  const std::string before = PlayerFile(c.before);
  const std::string after = PlayerFile(c.after);
  std::vector<PlayerRecord> half = c.before;
  // PLAYER.DAT as a marriage cut off after its first entry leaves it: Cy's record is new, Al's and
  // Bo's are old.
  half[2] = c.after[2];
  const std::string log = Log(1, 3);
  const std::string gems = FormatChange(c.gems);
  const std::string marriage = FormatChange(c.marriage);
  // control, Korvax.JNL, PLAYER.DAT, Korvax.LOG, MARRAGE.DAT, LOGNOW.TXT, MAIL1.DAT
  w.Write("journal", "recovered", Parts{"", gems, PlayerFile({c.before[0], c.before[1], c.after[2]}), log});
  w.Write("journal", "none-made", Parts{"", gems, before, log});
  w.Write("journal", "logged-already", Parts{"", gems, after, log + Log(4, 1)});
  w.Write("journal", "cut-off-rolled-back", Parts{"\1", marriage, PlayerFile(half), log, std::nullopt});
  w.Write("journal", "cut-off-kept",
          Parts{"\2", marriage, PlayerFile(half), log, "0\r\n", "Old news\r\n", "Hello Bo\r\n"});
  // Every file already shows the marriage: the players are the changed ones, and the news and mail
  // end with the appended lines.
  w.Write("journal", "all-made", Parts{"", marriage, after, log, "0\r\n", "Old news\r\n`0Cy and Bo were married.\r\n",
                                       "Hello Bo\r\nCy married you.\r\n"});
  w.Write("journal", "violet", Parts{"\1", FormatChange(c.violet), before, log, "0\r\n"});
  w.Write("journal", "torn", Parts{"\1", marriage.substr(0, marriage.size() - 20), PlayerFile(half), log});
  std::string flipped = gems;
  // Turns one bit in the middle of a copy, so the length stays the same and gems itself is intact
  // for the last seed.
  flipped[flipped.size() / 2] ^= 1;
  w.Write("journal", "bad-checksum", Parts{"", flipped, before, log});
  w.Write("journal", "format-1", Parts{"", "korvax-change 1 4 4242 bbs 1000000000 Gems\n", before, log});
  w.Write("journal", "foreign", Parts{"", "Hello\n", before});
  w.Write("journal", "empty", Parts{"", "", before});
  // The control's second byte has the target make the checksums right.
  w.Write("journal", "resealed-cut-off", Parts{"\1\1", marriage, PlayerFile(half), log, "0\r\n", "Old news\r\n"});
  // The control starts with a zero byte, so its length is given; a plain literal would arrive as
  // an empty control part.
  w.Write("journal", "resealed-recovered", Parts{std::string("\0\1", 2), gems, PlayerFile({c.before[0], c.before[1], c.after[2]}), log});
}

void ChangeLogSeeds(const SeedWriter& w) {
  w.Write("change_log", "five", Parts{Log(1, 5), "#0 Al: New Day"});
  w.Write("change_log", "across-blocks", Parts{Log(1, 200)});
  // Nine bytes off the end take " 5 -> 3" and the line end, so the last line stops after "Gems".
  w.Write("change_log", "cut-short", Parts{Log(1, 3).substr(0, Log(1, 3).size() - 9)});
  // Takes only the line feed, leaving the last line with a bare carriage return.
  w.Write("change_log", "cut-in-line-end", Parts{Log(1, 2).substr(0, Log(1, 2).size() - 1)});
  w.Write("change_log", "odd-lines", Parts{"\r\n\nnot a change\n" + Log(7, 1) + "\n\n2025-03-14 21:07:55  x  words\r\n"});
  w.Write("change_log", "last-id", Parts{Log(999'999'998, 1)});
  w.Write("change_log", "empty", Parts{""});
  // With the log of an older Korvax in the start directory: IDs the game's
  // log has too are renumbered, and the undos that name them with them.
  const std::string undo = LogTime(kStart + 600) + "  3  undo of 2: #0 Al: Gems 2 -> 5\r\n";
  w.Write("change_log", "move-in", Parts{Log(1, 2), "#0 Al: Gems 5 -> 6", Log(1, 2) + undo});
  w.Write("change_log", "move-in-empty", Parts{"", "#0 Al: New Day", "rolled back change 9: x\r\n" + undo});
}

void UndoImageSeeds(const SeedWriter& w) {
  const Changes c;
  const std::string after = PlayerFile(c.after);
  // control (the ID), the image, PLAYER.DAT, MARRAGE.DAT
  w.Write("undo_image", "gems", Parts{"\3", FormatChange(c.gems), after});
  w.Write("undo_image", "marriage", Parts{"\3", FormatChange(c.marriage), after});
  w.Write("undo_image", "violet", Parts{"\3", FormatChange(c.violet), after, "2\r\n"});
  // Picks ID 5, so 5.IMG holds change 4 and has to be refused.
  w.Write("undo_image", "other-id", Parts{"\4", FormatChange(c.gems), after});
  // PLAYER.DAT has record 0 alone, while the change is to record 2.
  w.Write("undo_image", "past-the-end", Parts{"\3", FormatChange(c.gems), PlayerFile({c.after[0]})});
  std::string flipped = FormatChange(c.marriage);
  flipped[40] ^= 4;
  w.Write("undo_image", "bad-checksum", Parts{"\3", flipped, after});
  w.Write("undo_image", "empty", Parts{"\3", "", after});
  w.Write("undo_image", "resealed", Parts{"\3\1", FormatChange(c.marriage), after});
}

}  // namespace
}  // namespace korvax

int main(int argc, char** argv) {
  // Checked before a writer exists, so a wrong call creates nothing.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 64;
  }
  const korvax::SeedWriter writer(argv[1]);
  korvax::PlayerFileSeeds(writer);
  korvax::NpcFileSeeds(writer);
  korvax::TimeFileSeeds(writer);
  korvax::ConfigFileSeeds(writer);
  korvax::JournalSeeds(writer);
  korvax::ChangeLogSeeds(writer);
  korvax::UndoImageSeeds(writer);
  return 0;
}
