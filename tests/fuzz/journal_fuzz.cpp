// The change journal Korvax.JNL of any content, beside game files of any
// content, read as `korvax check` and start-up read it.
//
// The text alone: a journal that reads whole reads back the same from the
// text Korvax writes for it, a line cut short at its end changes nothing,
// and every entry it holds is one Korvax may apply. In a game directory: a
// look at it changes nothing; settling it at start-up touches no game file
// (a damaged one is set aside whole, one that needs no question is logged
// or dropped, one cut off part way waits for its answer); the answer then
// changes only the files the journal names (roll back) or none (keep).
//
// Input: a control part (its first byte modulo 3: leave, roll back or keep
// a cut-off change; its second byte odd: the journal's checksums made
// right first), Korvax.JNL, PLAYER.DAT, Korvax.LOG, MARRAGE.DAT, LOGNOW.TXT,
// MAIL1.DAT; a part not there is a file not there.
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "playerdb/change_journal.h"
#include "playerdb/change_log.h"
#include "playerdb/journal_format.h"
#include "session/text.h"

namespace korvax {
namespace {

using fuzz::Require;

constexpr std::int64_t kNow = 1'000'000'000;
constexpr const char* kFileParts[] = {"Korvax.JNL", "PLAYER.DAT", "Korvax.LOG", "MARRAGE.DAT", "LOGNOW.TXT", "MAIL1.DAT"};

// Equal in all that the text says; where each line began is not compared,
// since the same change may be written in more than one way.
bool SameChange(const JournalChange& a, const JournalChange& b) {
  return a.id == b.id && a.description == b.description && a.entries == b.entries && a.pid == b.pid &&
         a.host == b.host && a.started == b.started && a.words == b.words && a.complete == b.complete;
}

void RequireReadableText(const std::string& text) {
  const ReadJournal read = ReadJournalText(text);
  // A last line without its line end is one whose write never finished.
  if (text.ends_with('\n')) {
    const ReadJournal torn = ReadJournalText(text + "complete");
    Require(torn.state == read.state && SameChange(torn.change, read.change) && torn.damage == read.damage,
            "a line cut short at the end changed what the journal says");
  }
  switch (read.state) {
    case ReadJournal::State::Empty:
      Require(text.find('\n') == std::string::npos, "a journal with a whole line read as empty");
      return;
    case ReadJournal::State::Damaged:
      Require(!read.damage.empty(), "a damaged journal does not say what is wrong");
      return;
    case ReadJournal::State::Whole: break;
  }
  const JournalChange& c = read.change;
  Require(!c.id.empty() && !c.host.empty(), "a whole journal without a change ID or a host");
  Require(c.entryStarts.size() == c.entries.size(), "an entry without its place in the text");
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    if (std::optional<std::string> problem = EntryProblem(c.entries[i])) fuzz::Fail("an entry was read that " + *problem);
    Require(c.entryStarts[i] < text.size() && (c.entryStarts[i] == 0 || text[c.entryStarts[i] - 1] == '\n'),
            "an entry's place is not the start of a line");
  }
  for (const JournalChange::Words& w : c.words) Require(w.entries <= c.entries.size(), "words after the last entry");
  for (std::size_t p : c.complete) Require(p <= c.entries.size(), "a complete mark after the last entry");

  const std::string written = FormatChange(c);
  const ReadJournal again = ReadJournalText(written);
  Require(again.state == ReadJournal::State::Whole && SameChange(again.change, c),
          "the journal Korvax writes for a change does not read back as that change");
  Require(FormatChange(again.change) == written, "a change is written in two ways");
}

std::set<std::string> NamedFiles(const JournalChange& change) {
  std::set<std::string> names;
  for (const JournalEntry& e : change.entries) names.insert(e.path);
  return names;
}

}  // namespace
}  // namespace korvax

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvax;
  const auto parts = fuzz::Parts(data, size, 7);
  const std::string control = parts[0].value_or("");
  const int answer = control.empty() ? 0 : static_cast<std::uint8_t>(control[0]) % 3;
  if (!parts[1]) return 0;
  const std::string journal = control.size() > 1 && (control[1] & 1) != 0 ? fuzz::Resealed(*parts[1]) : *parts[1];
  RequireReadableText(journal);

  const fuzz::FuzzDirectories& dirs = fuzz::FreshDirectories();
  const testing::TempGameDir& dir = dirs.game;
  dir.WriteFile(kFileParts[0], journal);
  for (std::size_t i = 1; i < std::size(kFileParts); ++i) {
    if (parts[i + 1]) dir.WriteFile(kFileParts[i], *parts[i + 1]);
  }
  fuzz::FuzzSession t(dir);
  Session& s = t.session;
  const fuzz::Files everything = fuzz::FilesIn(dir.Path(), true);
  const fuzz::Files gameFiles = fuzz::FilesIn(dir.Path(), false);
  const ReadJournal read = ReadJournalText(journal);

  const JournalLook look = LookAtJournal(t.store);
  Require(look.present && !look.live && look.read.state == read.state, "a look at the journal misread it");
  Require(fuzz::FilesIn(dir.Path(), true) == everything, "a look at the journal changed a file");

  const JournalSettlement settled = SettleJournal(s, kNow, false);
  Require(fuzz::FilesIn(dir.Path(), false) == gameFiles, "settling the journal changed a game file");
  Require(settled.kind != JournalSettlement::Kind::Live, "a journal no process holds was taken for a live one");
  const bool journalLeft = dir.Exists("Korvax.JNL");
  Require(journalLeft == (settled.kind == JournalSettlement::Kind::CutOff),
          "the journal is left without a change that awaits its answer, or gone with one");
  if (read.state == ReadJournal::State::Damaged) {
    bool setAside = false;
    for (const auto& [name, content] : fuzz::FilesIn(dir.Path(), true)) {
      setAside = setAside || (name.starts_with("Korvax.JNL.damaged-") && content == journal);
    }
    Require(setAside, "a damaged journal was not set aside whole");
  }
  if (settled.kind != JournalSettlement::Kind::CutOff) return 0;

  Require(read.state == ReadJournal::State::Whole && SameChange(settled.cutOff, read.change),
          "the change that awaits its answer is not the journal's");
  switch (answer) {
    case 1: {
      RollBackCutOff(s, kNow);
      const std::set<std::string> named = NamedFiles(read.change);
      fuzz::Files untouched = gameFiles;
      fuzz::Files now = fuzz::FilesIn(dir.Path(), false);
      for (const std::string& name : named) {
        untouched.erase(name);
        now.erase(name);
      }
      Require(now == untouched, "rolling back a change changed a file it does not name");
      Require(LastLogLines(t.store, 1).at(0).text.starts_with(kRolledBack), "a rollback was not logged");
      break;
    }
    case 2:
      KeepCutOff(s, kNow);
      Require(fuzz::FilesIn(dir.Path(), false) == gameFiles, "keeping a cut-off change changed a game file");
      Require(LastLogLines(t.store, 1).at(0).text.starts_with(kKeptCutOff), "a kept change was not logged");
      break;
    default: LeaveCutOff(s); break;
  }
  Require(!dir.Exists("Korvax.JNL") || answer == 0, "the journal of a settled change is left");
  return 0;
}
