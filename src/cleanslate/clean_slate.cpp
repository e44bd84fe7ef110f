/*
 * Runs the punishing reset of the player on the screen: a confirmation, a choice between two sets
 * of stats, a check that the mail, news and player files allow a change, and only then the new
 * stats, the notices and the save. Each way out ahead of that point leaves CurrentPlayer as it
 * was, so there is nothing to take back.
 */
#include "cleanslate/clean_slate.h"

#include <cstdint>
#include <string>

#include "console/change_preflight.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "notices/notices.h"
#include "playerdb/change_journal.h"
#include "playerdb/record_access.h"
#include "session/stat_resets.h"

namespace korvax {

void EntryLevelReset(Session& s) { SetEntryLevelStats(s.CurrentPlayer); }

void PostDragonReset(Session& s) { SetPostDragonStats(s.CurrentPlayer); }

Redraw CleanSlateReset(Session& s) {
  // Taken once at the start, so the file check, the log line, the notices and the closing words
  // all speak of the same record.
  const RecordNumber number = s.CurrentIndex;
  const std::string name = s.CurrentPlayer.Text(field::Nickname);
  ShowMessage(s, " Player Status Info: ", "Clean Slate Reset of Player In Progress!");
  if (AskYesNo(s, " Do \"Clean Slate\" Reset Now?: ",
               StripCodes(s, "Okay to do reset of " + name) + "?") != 1) {
    ShowMessage(s, " Player Status Info: ", "\"Clean Slate\" Changes aborted!");
    return Redraw::Nothing;
  }
  const std::int32_t resetType = PromptNumber(
      s, " Enter Selection ", "Choose Reset Type (1=Entry-Level, 2=Post-Dragon): ", 0, 1, 2);
  // Anything but the two choices must end here, since the choice further down takes every value
  // other than 1 as Post-Dragon.
  if (resetType != 1 && resetType != 2) {
    ShowMessage(s, " Clean Slate Warning: ", "Invalid response entered. Terminating process.");
    return Redraw::Nothing;
  }
  // Checked before the stats change on the screen, so a refusal leaves the
  // player as shown and as stored.
  if (!FilesAllowChange(s, {{s.Paths.File(file_name::Mail.Of(number)), PlannedFile::Use::Write},
                            {s.Paths.News(), PlannedFile::Use::Write},
                            {s.Paths.Player(), PlannedFile::Use::Write}})) {
    return Redraw::Nothing;
  }
  resetType == 1 ? EntryLevelReset(s) : PostDragonReset(s);
  // Opened before the notices and the save and committed after both, so mail, news and record
  // belong to one change. Type 2 for Cass with number 2 is described as "Clean Slate reset 2 of
  // Cass (#2)".
  ChangeScope change(s,
                     "Clean Slate reset " + NumberText(resetType) + " of " + name + " (#" + NumberText(number.Value()) + ")");
  NameChange(s, resetType == 1 ? "Clean Slate, entry level" : "Clean Slate, post-dragon", false);
  CleanSlateNotices(s, number, name, static_cast<std::uint8_t>(resetType));
  SaveCurrentPlayer(s);
  change.Commit();
  // The closing words are read over the reset stats.
  RedrawMainScreen(s);
  ShowMessage(s, " Clean State Info: ", name + " has been punished!  Stats Reset Finished!");
  ShowMessage(s, " Clean Slate Note: ", "Player has been notified by mail, Daily News messages.");
  return Redraw::Nothing;
}

}  // namespace korvax
