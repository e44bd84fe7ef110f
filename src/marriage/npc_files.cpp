#include "marriage/npc_files.h"

#include <optional>
#include <string>

#include "playerdb/game_files.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "playerdb/record_access.h"
#include "session/text.h"

namespace korvax {
namespace {

constexpr char kCtrlZ = 26;

// Within one drawing of the main screen, each file is looked for and read
// once; a file deleted meanwhile is looked for again.
bool NpcFileExists(Session& s, const std::string& path) {
  if (!s.Drawing) return FileExists(path);
  auto [it, added] = s.Drawing->exists.try_emplace(path, false);
  if (added) it->second = FileExists(path);
  return it->second;
}

NpcFileWord ReadNpcFile(Session& s, const std::string& path) {
  // All of it: the first word may stand behind any number of blanks.
  if (!s.Drawing) return ParseNpcFileWord(ReadWholeFile(path));
  auto [it, added] = s.Drawing->files.try_emplace(path);
  if (added) it->second = ReadWholeFile(path);
  return ParseNpcFileWord(it->second);
}

void DeleteNpcFile(Session& s, const std::string& path) {
  if (s.Drawing) {
    s.Drawing->exists.erase(path);
    s.Drawing->files.erase(path);
  }
  DeleteFileIfPresent(s, path);
}

// The console report for a file that names no record of PLAYER.DAT; the
// file is deleted and the operator reads the report before going on.
void ReportInvalidNpcFile(Session& s, std::string_view fileName, const std::string& path,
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
  DeleteNpcFile(s, path);
  BlankLines(s, 1);
  WriteCodesLine(s, "  `!The invalid " + std::string(fileName) + " file has been deleted by KORVAX.");
  WriteCodesLine(s, "  `!Resuming normal operation of KORVAX after the Pause.");
  PauseKey(s);
}

// Takes the record the file names, or reports and deletes a file that names
// none; the character's spouse number follows either way.
NpcSpouse SettleNpcFile(Session& s, std::string_view fileName, const std::string& path,
                        const NpcFileWord& word, NpcSpouse& spouse, Slot slot) {
  if (word.value && *word.value < s.LoadedRecordCount) {
    spouse = *word.value;
    ReadSlot(s, *spouse, slot);
    return spouse;
  }
  ReportInvalidNpcFile(s, fileName, path, word.value ? NumberText(*word.value) : word.text);
  spouse = std::nullopt;
  return std::nullopt;
}

}  // namespace

NpcFileWord ParseNpcFileWord(const std::string& head) {
  std::size_t at = 0;
  while (at < head.size() && head[at] != kCtrlZ && static_cast<unsigned char>(head[at]) <= ' ') ++at;
  std::size_t end = at;
  while (end < head.size() && static_cast<unsigned char>(head[end]) > ' ' && head[end] != kCtrlZ &&
         head[end] != 127) {
    ++end;
  }
  NpcFileWord word{head.substr(at, end - at), std::nullopt};
  if (word.text.empty()) {
    word.value = 0;
    return word;
  }
  const std::optional<std::int32_t> number = ParseDecimal(word.text);
  if (!number) return word;
  word.value = static_cast<RecordNumber>(static_cast<std::uint32_t>(*number) & 0xFF);
  return word;
}

void ReadSlot(Session& s, SpouseNumber recordNumber, Slot slot) {
  if (recordNumber == kNobody) return;
  s.PlayerPath = PlayerFilePath(s);
  if (!s.Drawing) {
    ReadPlayerRecord(s, recordNumber, s.InSlot(slot));
  } else if (auto [it, added] = s.Drawing->records.try_emplace(recordNumber); added) {
    ReadPlayerRecord(s, recordNumber, it->second);
    s.InSlot(slot) = it->second;
  } else {
    s.InSlot(slot) = it->second;
  }
  s.BaseOfSlot(slot) = s.InSlot(slot);
  s.SameSexFlag = s.InSlot(slot).Get(field::SexOfPlayer) == s.CurrentPlayer.Get(field::SexOfPlayer);
}

void WriteSlot(Session& s, RecordNumber recordNumber, Slot slot) {
  WritePlayerRecord(s, recordNumber, s.InSlot(slot), s.BaseOfSlot(slot));
}

NpcSpouse CheckVioletFile(Session& s) {
  s.VioletPath = GameFilePath(s, "MARRAGE.DAT");
  if (!NpcFileExists(s, s.VioletPath)) return std::nullopt;
  return SettleNpcFile(s, "MARRAGE.DAT", s.VioletPath, ReadNpcFile(s, s.VioletPath), s.VioletSpouse,
                       Slot::VioletSpouse);
}

NpcSpouse CheckBardFile(Session& s) {
  for (;;) {
    s.BardPath = GameFilePath(s, "MARBARD.DAT");
    if (!NpcFileExists(s, s.BardPath)) return std::nullopt;
    NpcFileWord word = ReadNpcFile(s, s.BardPath);
    const RecordNumber current = s.CurrentIndex;
    bool marriedToBoth = word.value && CheckVioletFile(s) == *word.value && *word.value == current &&
                         CheckVioletFile(s) == current;
    if (marriedToBoth) {
      ShowMessage(s, " Houston we have a problem! ", "Player is Married to both Seth and Violet");
      std::int32_t choice = PromptNumber(s, " Enter Selection ",
                                         "0=No change, 1=Remove Seth, 2=Remove Violet, 3=Remove Both", 0, 0, 3);
      if (choice == 1 || choice == 3) DeleteNpcFile(s, s.BardPath);
      if (choice == 2 || choice == 3) DeleteNpcFile(s, s.VioletPath);
      if (choice != 0) continue;
    }
    return SettleNpcFile(s, "MARBARD.DAT", s.BardPath, word, s.BardSpouse, Slot::BardSpouse);
  }
}

bool AnyNpcMarriageFile(Session& s) { return NpcFileExists(s, s.BardPath) || NpcFileExists(s, s.VioletPath); }

}  // namespace korvax
