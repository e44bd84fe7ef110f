/*
 * Prints the player list and the report on one record, each as a table or as a single JSON
 * document. Both commands open a CliSession, read a snapshot of the game and take the records from
 * it, so a record's number is its index there. RunShow also copies its record into the session,
 * because the display functions behind ShownValue read the current player from it. Text passes
 * through the Shown functions before output, while the raw values keep what the record holds.
 */
#include <ostream>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/field_values.h"
#include "playerdb/game_snapshot.h"
#include "cli/text_table.h"
#include "console/input.h"
#include "session/text.h"

namespace korvax {
namespace {

std::optional<std::string> NpcSpouseName(const GameSnapshot& g, std::size_t record) {
  // A spouse number in the record takes precedence: the NPC files are not asked then, even if one
  // of them names this record.
  if (!MarriedToOf(g.records[record]).IsNobody()) return std::nullopt;
  if (g.bard.Marries(record)) return std::string(kSethAble.name);
  if (g.violet.Marries(record)) return std::string(kViolet.name);
  return std::nullopt;
}

// The spouse column: the record number, the character, or nothing.
std::string Spouse(const GameSnapshot& g, std::size_t record) {
  const SpouseNumber m = MarriedToOf(g.records[record]);
  // A record married to player 3 shows "3", one married to an NPC shows the character's name, and
  // an unmarried one leaves the column empty.
  return m.IsNobody() ? NpcSpouseName(g, record).value_or("") : NumberText(m.Value());
}

}  // namespace

int RunList(CommandRun& run, const CommandArgs& args) {
  CliSession cli(run);
  Session& s = cli.session;
  const GameSnapshot g = ReadGameSnapshot(s);
  if (args.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t r = 0; r < g.records.size(); ++r) {
      const PlayerRecord& p = g.records[r];
      std::optional<std::string> npc = NpcSpouseName(g, r);
      // Numbers go out as stored, including the two flags that the table reduces to "yes" or a
      // blank. married_to_npc is null without an NPC spouse, so the key is there for each player
      // and a script need not test for it.
      list.push_back({{"record", r},
                      {"Nickname", ShownJsonText(s, p.Text(field::Nickname))},
                      {"RealName", ShownJsonText(s, p.Text(field::RealName))},
                      {"Level", p.Get(field::Level)},
                      {"HitPoints", p.Get(field::HitPoints)},
                      {"GoldInHand", p.Get(field::GoldInHand)},
                      {"GoldInBank", p.Get(field::GoldInBank)},
                      {"MarriedTo", p.Get(field::MarriedTo)},
                      {"married_to_npc", npc ? nlohmann::ordered_json(*npc) : nlohmann::ordered_json()},
                      {"IsPlayerDead", p.Get(field::IsPlayerDead)},
                      {"OnNow", p.Get(field::OnNow)}});
    }
    nlohmann::ordered_json document = JsonDocument();
    document["players"] = std::move(list);
    WriteJson(run.out, document);
    return 0;
  }
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 0; r < g.records.size(); ++r) {
    const PlayerRecord& p = g.records[r];
    // The last two columns test their flags differently: dead means exactly kFlagYes, while OnNow
    // counts as on for any value but 0.
    rows.push_back({std::to_string(r), ShownText(s, p.Text(field::Nickname)), ShownText(s, p.Text(field::RealName)),
                    NumberText(p.Get(field::Level)), GroupedNumber(p.Get(field::HitPoints)),
                    GroupedNumber(p.Get(field::GoldInHand)), GroupedNumber(p.Get(field::GoldInBank)), Spouse(g, r),
                    p.Get(field::IsPlayerDead) == kFlagYes ? "yes" : "", p.Get(field::OnNow) != 0 ? "yes" : ""});
  }
  run.out << FormatTable({{"#", true},
                          {"Nickname", false, true},
                          {"Real name", false, true},
                          {"Lv", true},
                          {"HP", true},
                          {"Gold", true},
                          {"Bank", true},
                          {"Married"},
                          {"Dead"},
                          {"On"}},
                         rows);
  return 0;
}

int RunShow(CommandRun& run, const CommandArgs& args) {
  // The arguments are checked before the session is opened, so a usage error is reported before
  // any trouble with the game directory.
  if (args.positional.size() != 1) throw UsageError("show takes one record number");
  const std::size_t record = RecordArgument(args.positional[0]);
  CliSession cli(run);
  Session& s = cli.session;
  const GameSnapshot g = ReadGameSnapshot(s);
  // With 3 records, 0 to 2 pass and 3 is refused; with an empty player file every number is. The
  // index into g.records below relies on this check.
  if (record >= g.records.size()) {
    throw CommandFailure("no record " + std::to_string(record) + ": PLAYER.DAT holds " +
                         std::to_string(g.records.size()) + " records, numbered from 0");
  }
  // The record and its index are set together, before the first call of ShownValue, so that the
  // session and the snapshot index passed to it mean the same player.
  s.CurrentPlayer = g.records[record];
  s.CurrentIndex = RecordNumber::Wrapping(static_cast<std::int64_t>(record));
  const PlayerRecord& p = s.CurrentPlayer;
  if (args.json) {
    nlohmann::ordered_json doc = JsonDocument();
    doc["record"] = record;
    for (const RecordField& f : kRecordFields) {
      // A text goes out as a JSON string with its codes still in it, a number as a JSON number, so
      // the type of "raw" depends on the field.
      nlohmann::ordered_json raw = f.IsText() ? nlohmann::ordered_json(JsonBytes(p.Text(f.text)))
                                              : nlohmann::ordered_json(p.Get(f.number));
      // Screen text can end in a blank, as "`$YES! " does; trimming keeps that padding out of the
      // value.
      doc[std::string(f.name)] = {{"shown", TrimRight(ShownJsonText(s, ShownValue(s, g, record, f)))},
                                  {"raw", raw},
                                  {"screen", ScreenPlace(f)}};
    }
    WriteJson(run.out, doc);
    return 0;
  }
  run.out << "Record " << record << " of " << g.records.size() << ": " << ShownText(s, p.Text(field::Nickname))
          << "\n";
  std::vector<std::vector<std::string>> rows;
  for (const RecordField& f : kRecordFields) {
    std::string shown = TrimRight(ShownText(s, ShownValue(s, g, record, f)));
    // A text's raw value is worth a column only where it differs: its codes.
    std::string raw = f.IsText() ? GlyphsUtf8(p.Text(f.text)) : NumberText(p.Get(f.number));
    // Only texts are blanked; a number keeps its raw column even when both read the same. Since
    // shown is trimmed and raw is not, a text that ends in blanks counts as different and keeps
    // its raw value.
    if (f.IsText() && raw == shown) raw.clear();
    rows.push_back({std::string(f.name), ScreenPlace(f), shown, raw});
  }
  run.out << FormatTable({{"Field"}, {"Key"}, {"Shown", false, false, true}, {"Raw", false, false, true}}, rows);
  return 0;
}

}  // namespace korvax
