#include "marriage/npc_files.h"

#include <optional>
#include <string>
#include <vector>

#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "items/operator_change.h"
#include "playerdb/change_journal.h"
#include "playerdb/game_files.h"
#include "playerdb/record_access.h"
#include "session/text.h"

namespace korvax {
namespace {

// Within one step of checks, each file is looked for and read once; a file
// deleted meanwhile is looked for again.
bool NpcFileExists(MarriageState& m, const std::string& path) {
  if (!m.Drawing) return FileExists(path);
  auto [it, added] = m.Drawing->exists.try_emplace(path, false);
  if (added) it->second = FileExists(path);
  return it->second;
}

NpcFileWord ReadNpcFile(MarriageState& m, const std::string& path) {
  // All of it: the first word may stand behind any number of blanks.
  if (!m.Drawing) return ParseNpcFileWord(ReadWholeFile(path));
  auto [it, added] = m.Drawing->files.try_emplace(path);
  if (added) it->second = ReadWholeFile(path);
  return ParseNpcFileWord(it->second);
}

// A file the checks delete goes through the change store like every write.
// One the store refuses to take (another Korvax's change in progress, a
// store that cannot be written) is left in place, after a box that says
// why, as is one the host refuses to delete: false then.
bool DeleteNpcFile(Session& s, MarriageState& m, const std::string& path) {
  if (m.Drawing) {
    m.Drawing->exists.erase(path);
    m.Drawing->files.erase(path);
  }
  try {
    return DeleteFileIfPresent(s, path) != Deletion::Failed;
  } catch (const ChangeRefused& refusal) {
    ShowRefusal(s, refusal);
    return false;
  }
}

// The console report for a file that names no record of PLAYER.DAT; the
// file is deleted and the operator reads the report before going on. When
// the checks are a change of their own, its words say what was deleted.
void ReportInvalidNpcFile(Session& s, MarriageState& m, std::string_view fileName, const std::string& path,
                          const std::string& found) {
  std::string n = NumberText(s.LoadedRecordCount);
  std::string shown = found.substr(0, 20);
  BlankLines(s, 1);
  WriteCodesLine(s, "  `!ERROR:  There are `$" + n + " `!records in your player.dat LORD file.");
  // The text found is shown as it stands: a file may hold anything.
  WriteCodes(s, "  `!The value inside the " + std::string(fileName) + " file is:  `$");
  WriteLiteral(s, shown);
  WriteCodesLine(s, "");
  BlankLines(s, 1);
  WriteCodesLine(s, "  `!LORD starts player numbers with 0 for Record #1, and there is ");
  WriteCodes(s, "  `!no record in your PLAYER.DAT file that uses `$");
  WriteLiteral(s, shown);
  WriteCodesLine(s, ".");
  if (m.ownChange) {
    m.invalidFilesDeleted.push_back("deleted " + std::string(fileName) + ", which names no player (" + shown + ")");
    NameChange(s, Joined(m.invalidFilesDeleted, "; "), false);
  }
  const bool deleted = DeleteNpcFile(s, m, path);
  BlankLines(s, 1);
  WriteCodesLine(s, "  `!The invalid " + std::string(fileName) +
                        (deleted ? " file has been deleted by KORVAX." : " file is left in place."));
  WriteCodesLine(s, "  `!Resuming normal operation of KORVAX after the Pause.");
  PauseKey(s);
}

// Takes the record the file names, or reports and deletes a file that names
// none; the character's spouse number follows either way.
NpcSpouse SettleNpcFile(Session& s, MarriageState& m, std::string_view fileName, const std::string& path,
                        const NpcFileWord& word, NpcSpouse& spouse, Slot slot) {
  if (word.value && word.value->Value() < s.LoadedRecordCount) {
    spouse = *word.value;
    ReadSlot(s, m, *spouse, slot);
    return spouse;
  }
  ReportInvalidNpcFile(s, m, fileName, path, word.value ? NumberText(word.value->Value()) : word.text);
  spouse = std::nullopt;
  return std::nullopt;
}

}  // namespace

void ReadSlot(Session& s, MarriageState& m, SpouseNumber recordNumber, Slot slot) {
  if (recordNumber.IsNobody()) return;
  if (!m.Drawing) {
    ReadPlayerRecord(s, recordNumber.Value(), m.InSlot(slot));
  } else if (auto [it, added] = m.Drawing->records.try_emplace(recordNumber.Value()); added) {
    ReadPlayerRecord(s, recordNumber.Value(), it->second);
    m.InSlot(slot) = it->second;
  } else {
    m.InSlot(slot) = it->second;
  }
  m.BaseOfSlot(slot) = m.InSlot(slot);
  m.SameSexFlag = m.InSlot(slot).Get(field::SexOfPlayer) == s.CurrentPlayer.Get(field::SexOfPlayer);
}

void ReadSlot(Session& s, MarriageState& m, RecordNumber recordNumber, Slot slot) {
  ReadSlot(s, m, SpouseNumber(recordNumber), slot);
}

void WriteSlot(Session& s, MarriageState& m, RecordNumber recordNumber, Slot slot) {
  WritePlayerRecord(s, recordNumber, m.InSlot(slot), m.BaseOfSlot(slot));
}

NpcSpouse CheckVioletFile(Session& s, MarriageState& m) {
  if (!NpcFileExists(m, s.Paths.Of(kViolet))) return std::nullopt;
  return SettleNpcFile(s, m, kViolet.fileName, s.Paths.Of(kViolet), ReadNpcFile(m, s.Paths.Of(kViolet)),
                       m.VioletSpouse, Slot::VioletSpouse);
}

NpcSpouse CheckBardFile(Session& s, MarriageState& m) {
  for (;;) {
    if (!NpcFileExists(m, s.Paths.Of(kSethAble))) return std::nullopt;
    NpcFileWord word = ReadNpcFile(m, s.Paths.Of(kSethAble));
    const RecordNumber current = s.CurrentIndex;
    bool marriedToBoth = word.value && CheckVioletFile(s, m) == *word.value && *word.value == current &&
                         CheckVioletFile(s, m) == current;
    if (marriedToBoth) {
      ShowMessage(s, " Houston we have a problem! ", "Player is Married to both Seth and Violet");
      std::int32_t choice = PromptNumber(s, " Enter Selection ",
                                         "0=No change, 1=Remove Seth, 2=Remove Violet, 3=Remove Both", 0, 0, 3);
      bool removed = true;
      if (choice == 1 || choice == 3) removed = DeleteNpcFile(s, m, s.Paths.Of(kSethAble));
      if (removed && (choice == 2 || choice == 3)) removed = DeleteNpcFile(s, m, s.Paths.Of(kViolet));
      // A deletion the store refused leaves both marriages in place, as
      // choice 0 does, instead of asking again about the same files.
      if (choice != 0 && removed) continue;
    }
    return SettleNpcFile(s, m, kSethAble.fileName, s.Paths.Of(kSethAble), word, m.BardSpouse, Slot::BardSpouse);
  }
}

bool AnyNpcMarriageFile(Session& s, MarriageState& m) {
  return NpcFileExists(m, s.Paths.Of(kSethAble)) || NpcFileExists(m, s.Paths.Of(kViolet));
}

void RunChecksAsAStep(Session& s, MarriageState& m, const std::function<void()>& checks) {
  if (s.Store == nullptr || ChangeActive(s)) return checks();
  OperatorChange change(s);
  m.ownChange = true;
  checks();
  change.Finish(s, s.CurrentIndex, s.CurrentPlayer.Text(field::Nickname));
}

void CheckNpcMarriageFiles(Session& s) {
  MarriageState m;
  RunChecksAsAStep(s, m, [&] {
    CheckVioletFile(s, m);
    CheckBardFile(s, m);
  });
}

NpcSpouse CheckFileOf(Session& s, MarriageState& m, const Character& npc) {
  return npc.kind == NpcKind::Violet ? CheckVioletFile(s, m) : CheckBardFile(s, m);
}

}  // namespace korvax
