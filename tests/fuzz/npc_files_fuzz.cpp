// The NPC marriage files MARRAGE.DAT and MARBARD.DAT of any content beside
// a PLAYER.DAT of any content, read as start-up reads them: the first word
// parsed, then the checks against the player file, the operator answering
// with the keys the input gives. A file is kept only when it names a record
// of PLAYER.DAT and is then the character's spouse; one that names none is
// deleted; the one case of a player married to both characters deletes what
// the operator chooses. Nothing else in the game directory changes.
//
// Input: a control part (the current record, which files are there, the
// keys), PLAYER.DAT, MARRAGE.DAT, MARBARD.DAT.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "marriage/npc_files.h"
#include "playerdb/record_access.h"
#include "session/numbers.h"

namespace korvax {
namespace {

using fuzz::Require;

constexpr std::string_view kTwiceMarried = " Houston we have a problem! ";

// What ParseNpcFileWord promises of the word it finds in the file.
void RequireWordOf(const std::string& content, const NpcFileWord& word) {
  for (char c : word.text) {
    const auto b = static_cast<unsigned char>(c);
    Require(b > ' ' && b != 127 && b != 26, "the word of an NPC file holds a blank or a control byte");
  }
  Require(content.find(word.text) != std::string::npos, "the word of an NPC file is not in the file");
  if (word.text.empty()) {
    Require(word.value == RecordNumber(0), "an NPC file without a word does not read as 0");
  } else if (const std::optional<std::int32_t> n = ParseDecimal<std::int32_t>(word.text, PlusSign::Allowed)) {
    Require(word.value == RecordNumber::Wrapping(*n),
            "the number of an NPC file is not kept in 8 bits");
  } else {
    Require(!word.value, "a word that is no number read as one");
  }
}

struct NpcFile {
  const char* name;
  std::optional<std::string> content;
  Slot slot;
  NpcSpouse MarriageState::*spouse;
};

}  // namespace
}  // namespace korvax

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvax;
  auto parts = fuzz::Parts(data, size, 4);
  const std::string control = parts[0].value_or("");
  const auto at = [&control](std::size_t i) { return i < control.size() ? static_cast<std::uint8_t>(control[i]) : 0; };
  const std::string players = parts[1].value_or("");
  NpcFile files[] = {
      {"MARRAGE.DAT", (at(1) & 1) != 0 ? parts[2] : std::nullopt, Slot::VioletSpouse, &MarriageState::VioletSpouse},
      {"MARBARD.DAT", (at(1) & 2) != 0 ? parts[3] : std::nullopt, Slot::BardSpouse, &MarriageState::BardSpouse},
  };

  const fuzz::FuzzDirectories& dirs = fuzz::FreshDirectories();
  const testing::TempGameDir& dir = dirs.game;
  dir.WriteFile("PLAYER.DAT", players);
  for (const NpcFile& f : files) {
    if (f.content) dir.WriteFile(f.name, *f.content);
  }
  fuzz::FuzzSession t(dir);
  Session& s = t.session;
  if (control.size() > 2) t.console.Type(std::string_view(control).substr(2));
  const fuzz::Files before = fuzz::FilesIn(dir.Path(), false);

  const std::size_t served = std::min<std::size_t>(players.size() / kPlayerRecordSize, kMaxRecords);
  if (served == 0) return 0;  // start-up ends with a read error before the checks
  s.CurrentIndex = RecordNumber::Wrapping(at(0) % served);
  MarriageState m;
  LoadCurrentPlayer(s);

  bool finished = false;
  try {
    CheckVioletFile(s, m);
    CheckBardFile(s, m);
    finished = true;
  } catch (const KeyScriptExhausted&) {
    // The operator's keys ran out at a pause or a prompt: what was done
    // before it stands and is checked below.
  }

  fuzz::Files after = fuzz::FilesIn(dir.Path(), false);
  fuzz::Files others = before;
  bool askedWhichToRemove = false;
  for (const DialogEvent& d : t.dialogs) askedWhichToRemove = askedWhichToRemove || d.title == kTwiceMarried;
  for (const NpcFile& f : files) {
    const auto kept = after.find(f.name);
    others.erase(f.name);
    if (!f.content) {
      Require(kept == after.end(), std::string(f.name) + " appeared");
      continue;
    }
    const NpcFileWord word = ParseNpcFileWord(*f.content);
    RequireWordOf(*f.content, word);
    const bool valid = word.value && word.value->Value() < s.LoadedRecordCount;
    if (kept == after.end()) {
      Require(!valid || askedWhichToRemove, std::string(f.name) + " naming a record of the file was deleted unasked");
      continue;
    }
    Require(kept->second == *f.content, std::string(f.name) + " was changed");
    Require(valid || !finished, std::string(f.name) + " naming no record of the file was kept");
    if (finished) {
      Require(m.*f.spouse == word.value, std::string(f.name) + " kept, but its player is not the spouse");
      PlayerRecord spouse;
      ReadPlayerRecord(s, word.value->Value(), spouse);
      Require(m.InSlot(f.slot) == spouse, std::string(f.name) + "'s player is not in its slot");
    }
    after.erase(kept);
  }
  Require(after == others, "the NPC file checks changed another file of the game directory");
  return 0;
}
