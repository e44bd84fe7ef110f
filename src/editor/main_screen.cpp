#include "editor/main_screen.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/codes.h"
#include "console/input.h"
#include "editor/commands.h"
#include "editor/field_display.h"
#include "editor/field_editors.h"
#include "editor/live_record.h"
#include "editor/main_items.h"
#include "editor/operator_change.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

void SetSeenVioletOrBardLabel(Session& s) {
  std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  if (sex == kMale) s.SeenVioletOrBardLabel = MainItemForKey('H')->label;
  if (sex == kFemale) s.SeenVioletOrBardLabel = kSeenBardLabel;
}

// Item H's label follows the sex of the player, as set for this drawing.
std::string RightLabel(Session& s, const MainItem& item) {
  if (item.key == 'H') return KeyInBrackets(item.key) + "`%" + s.SeenVioletOrBardLabel;
  return KeyAndLabel(item);
}

// One item row: the left label and value, then, behind the gap, a move to
// column 47 for the right one, so the right item starts there whatever the
// length of the left value.
void DrawItemRow(Session& s, const MainItem& left, const MainItem& right) {
  std::string line = "~x03" + KeyAndLabel(left) + FieldDisplay(s, left.key);
  line += std::string(static_cast<std::size_t>(right.gap), ' ') + "~x47" + RightLabel(s, right);
  line += FieldDisplay(s, right.key);
  WriteCodesLine(s, line);
}

std::string PositionText(Session& s) {
  return "`$" + NumberText(s.CurrentIndex + 1) + " `!of `@" + NumberText(PlayerCount(s)) + " `!players.";
}

// One drawing reads each NPC marriage file and spouse record once, however
// many items show them; what it read goes with it, so the next drawing
// shows the files as they are then.
class DrawingScope {
 public:
  explicit DrawingScope(Session& s) : s_(s), outer_(std::exchange(s.Drawing, DrawingReads{})) {}
  ~DrawingScope() { s_.Drawing = std::move(outer_); }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  Session& s_;
  std::optional<DrawingReads> outer_;
};

}  // namespace

void DrawEditorScreen(Session& s) {
  const DrawingScope drawing(s);
  SetSeenVioletOrBardLabel(s);
  s.Screen().SetAttribute(0x07);
  s.Screen().ClearScreen();
  WriteCodesCentered(s, "`%** `$ Quillmar KORVAX `%LORD Tharnel Utility `$v" KORVAX_VERSION " `%**");
  WriteCodesCentered(s, "`@LORD `%Account Number: " + PositionText(s));
  for (std::size_t i = 0; i + 1 < kMainItems.size(); i += 2) DrawItemRow(s, kMainItems[i], kMainItems[i + 1]);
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
  s.SaveBroughtInChanges = false;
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
  if (s.SaveBroughtInChanges) redraw = Redraw::Screen;
  switch (redraw) {
    case Redraw::Nothing: return;
    case Redraw::Field: RepaintFieldValue(s, key, oldWidth); return;
    case Redraw::Screen: DrawEditorScreen(s); return;
  }
}

Redraw AdvanceOne(Session& s) {
  s.CurrentIndex = static_cast<RecordNumber>(s.CurrentIndex + 1);
  if (s.CurrentIndex > static_cast<std::uint16_t>(EditableRecords(s) - 1)) s.CurrentIndex = 0;
  LoadCurrentPlayer(s);
  return Redraw::Screen;
}

Redraw GoToFirstPlayer(Session& s) {
  s.CurrentIndex = 0;
  LoadCurrentPlayer(s);
  return Redraw::Screen;
}

Redraw GoToLastPlayer(Session& s) {
  s.CurrentIndex = static_cast<RecordNumber>(EditableRecords(s) - 1);
  LoadCurrentPlayer(s);
  return Redraw::Screen;
}

Redraw BackUpOne(Session& s) {
  if (s.CurrentIndex == 0) {
    s.CurrentIndex = static_cast<RecordNumber>(EditableRecords(s) - 1);
  } else {
    --s.CurrentIndex;
  }
  LoadCurrentPlayer(s);
  return Redraw::Screen;
}

}  // namespace korvax
