#include "app/run.h"

#include "session/text.h"
#include "playerdb/game_files.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "editor/main_screen.h"
#include "marriage/npc_files.h"
#include "platform/dos_error.h"
#include "playerdb/change_journal.h"
#include "playerdb/configuration.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// PLAYER.DAT files of more than 255 records hold players the program cannot
// reach: record numbers are 8 bits wide. Say so once, before editing starts.
void WarnAboutUnreachableRecords(Session& s) {
  std::uint16_t count = RecordsInFile(s);
  if (count <= kMaxRecords) return;
  ShowMessage(s, " Korvax Notice: ",
              "PLAYER.DAT holds " + GroupedNumber(count) + " records.|Only the first 255 can be edited; " +
                  "paging stays within them.");
}

// A game directory that is not there would first show as a failure to
// create PLAYER.DAT's lock file; say instead what is missing and where the
// path came from. A path without a separator names the current directory
// or a drive, and is left to the first record load.
// source says where the directory came from: Korvax.CFG or --dir.
void CheckGameDirectory(const Session& s, std::string_view source) {
  const std::size_t end = s.GamePath.find_last_of("\\/");
  if (end == std::string::npos) return;
  const std::string directory = s.GamePath.substr(0, end + 1);
  if (FileExists(directory)) return;
  throw DosError(dos::kPathNotFound, "the game directory " + directory + ", read from " + std::string(source) +
                     ", does not exist");
}

}  // namespace

void InstallPrompt(Session& s) {
  std::string answer = PromptText(s, " Installation ", "Enter directory path to LORD", "", 60);
  AppendTextLine(AddBackslash(answer), kConfigFile, true);
}

void LoadConfiguration(Session& s) {
  if (!FileExists(kConfigFile)) InstallPrompt(s);
  s.GamePath = ReadConfiguredGamePath();
}

void SettleUnfinishedChange(Session& s) {
  const auto change = UnfinishedChange();
  if (!change) return;
  const std::string text = "Korvax stopped before this change was finished:|" +
                           StripCodes(s, change->description) +
                           "||Roll it back? (No keeps what was written so far.)";
  if (AskYesNo(s, " Unfinished Change: ", text) == 1) RollBackChange(*change);
  DiscardJournal();
}

void ShowCredits(Session& s) {
  ShowMessage(s, " Quillmar LORD Tharnel Credits: ",
              std::string("  ") + "Korvax, the LORD player editor, by the Korvax developers." +
                  "||Release Date:  " + "May 14th, 2007." + " " + "LORD Path: " + s.GamePath);
}

int RunKorvax(Session& s, std::string_view parameter1, const std::optional<std::string>& gamePath) {
  s.Screen().ClearScreen();
  HideCursor(s);
  s.TranslationOn = true;
  s.DebugMode = UpperCase(parameter1) == "/DEBUG";
  s.CurrentIndex = 0;
  if (gamePath) {
    s.GamePath = *gamePath;
  } else {
    LoadConfiguration(s);
  }
  s.BardPath = GameFilePath(s, "MARBARD.DAT");
  s.VioletPath = GameFilePath(s, "MARRAGE.DAT");
  s.PlayerPath = GameFilePath(s, "PLAYER.DAT");
  s.NewsPath = GameFilePath(s, "LOGNOW.TXT");
  CheckGameDirectory(s, gamePath ? "--dir" : kConfigFile);
  SettleUnfinishedChange(s);
  LoadCurrentPlayer(s);
  WarnAboutUnreachableRecords(s);
  CheckVioletFile(s);
  CheckBardFile(s);
  EditorLoop(s);
  ShowCredits(s);
  return 0;
}

}  // namespace korvax
