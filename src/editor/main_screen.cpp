#include "editor/main_screen.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/codes.h"
#include "console/input.h"
#include "editor/commands.h"
#include "editor/editor_state.h"
#include "editor/field_editors.h"
#include "editor/live_record.h"
#include "items/field_display.h"
#include "items/main_items.h"
#include "items/operator_change.h"
#include "marriage/married_to.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

void SetSeenVioletOrBardLabel(Session& s) {
  std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  std::string& label = EditorStateOf(s).seenVioletOrBardLabel;
  if (sex == kMale) label = MainItemForKey('H')->label;
  if (sex == kFemale) label = kSeenBardLabel;
}

// Item H's label follows the sex of the player, as set for this drawing.
std::string RightLabel(Session& s, const MainItem& item) {
  if (item.key == 'H') return KeyInBrackets(item.key) + "`%" + EditorStateOf(s).seenVioletOrBardLabel;
  return KeyAndLabel(item);
}

// One item row: the left label and value, then, behind the gap, a move to
// column 47 for the right one, so the right item starts there whatever the
// length of the left value. married is what the Married To item shows.
void DrawItemRow(Session& s, const MainItem& left, const MainItem& right, const MarriedToFacts* married) {
  std::string line = "~x03" + KeyAndLabel(left) + FieldDisplay(s, left.key, married);
  line += std::string(static_cast<std::size_t>(right.gap), ' ') + "~x47" + RightLabel(s, right);
  line += FieldDisplay(s, right.key, married);
  WriteCodesLine(s, line);
}

std::string PositionText(const Session& s) {
  return "`$" + NumberText(s.CurrentIndex.Value() + 1) + " `!of `@" + NumberText(PlayerCount(s)) + " `!players.";
}

}  // namespace

// The Married To item needs the NPC marriage files checked, which may show
// a report or a question: that is a step of its own, taken right before
// the item's row is drawn, so the report lands where it always has, below
// the rows drawn so far.
void DrawEditorScreen(Session& s) {
  SetSeenVioletOrBardLabel(s);
  s.Screen().SetAttribute(0x07);
  s.Screen().ClearScreen();
  WriteCodesCentered(s, "`%** `$ Quillmar KORVAX `%LORD Tharnel Utility `$v" KORVAX_VERSION " `%**");
  WriteCodesCentered(s, "`@LORD `%Account Number: " + PositionText(s));
  for (std::size_t i = 0; i + 1 < kMainItems.size(); i += 2) {
    const MainItem& left = kMainItems[i];
    const MainItem& right = kMainItems[i + 1];
    std::optional<MarriedToFacts> married;
    if (left.shown == Shown::MarriedTo || right.shown == Shown::MarriedTo) married = CheckMarriedToForScreen(s);
    DrawItemRow(s, left, right, married ? &*married : nullptr);
  }
  WriteCodesLine(s, "~x24`@(`!#`@) `%\"Clean Slate\" Player Reset");
  WriteCodesLine(s, "~x03`@(`!X`@) `%Delete Player    `@(`!Y`@) `%Search By Name    `@(`!$`@) `%Extended Info");
  WriteCodesLine(s, "~x03`@(`!]`@) `%Advance One      `@(`![`@) `%Back Up One       `@(`!*`@) `%New Day For Player");
  WriteCodes(s, "~x03`$    Input key to change, or `%Q `$to quit and save.");
}

void EditorLoop(Session& s) {
  s.MainScreenPainter = DrawEditorScreen;
  DrawEditorScreen(s);
  for (;;) {
    char key = ReadChoiceFollowingFile(s, kMainScreenKeys, DrawEditorScreen);
    if (key == 'Q') return;
    RunCommand(s, key);
  }
}

// The width of a value repainted in place is taken before its command
// changes it, so the blanks cover the old value whole. Each command is one
// change in the log, except Extended Info, whose keys each make their own;
// one refused before its first write leaves the player as on disk.
void RunCommand(Session& s, char key) {
  CommandHandler handler = CommandForKey(key);
  if (!handler) return;
  std::optional<OperatorChange> change;
  if (key != '$') change.emplace(s);
  if (CommandEditsPlayer(key)) {
    PrepareEdit(s, DrawEditorScreen);
  } else if (key == '$') {
    // Shown as it is on disk now; its own keys announce a player in the game.
    RefreshCurrentPlayer(s);
  }
  const std::size_t oldWidth = ShownWidth(s, key);
  const std::uint64_t broughtIn = SavesBringingInChanges(s);
  Redraw redraw = Redraw::Screen;
  try {
    redraw = handler(s);
    if (change) change->Finish(s, s.CurrentIndex, s.CurrentPlayer.Text(field::Nickname));
  } catch (const ChangeRefused& refusal) {
    change.reset();
    ShowRefusedChange(s, refusal);
    DrawEditorScreen(s);
    return;
  }
  // The game's changes a save took in show as well as the command's own.
  if (SavesBringingInChanges(s) != broughtIn) redraw = Redraw::Screen;
  switch (redraw) {
    case Redraw::Nothing: return;
    case Redraw::Field: RepaintFieldValue(s, key, oldWidth); return;
    case Redraw::Screen: DrawEditorScreen(s); return;
  }
}

Redraw AdvanceOne(Session& s) {
  RecordNumber next = RecordNumber::Wrapping(s.CurrentIndex.Value() + 1);
  if (next.Value() > static_cast<std::uint16_t>(EditableRecords(s) - 1)) next = RecordNumber(0);
  PageTo(s, next);
  return Redraw::Screen;
}

Redraw GoToFirstPlayer(Session& s) {
  PageTo(s, RecordNumber(0));
  return Redraw::Screen;
}

Redraw GoToLastPlayer(Session& s) {
  PageTo(s, RecordNumber::Wrapping(EditableRecords(s) - 1));
  return Redraw::Screen;
}

Redraw BackUpOne(Session& s) {
  const std::int32_t last = EditableRecords(s) - 1;
  PageTo(s, RecordNumber::Wrapping(s.CurrentIndex.Value() == 0 ? last : s.CurrentIndex.Value() - 1));
  return Redraw::Screen;
}

}  // namespace korvax
