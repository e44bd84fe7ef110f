#include "editor/field_editors.h"

#include <algorithm>
#include <utility>

#include "session/text.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "editor/field_display.h"
#include "editor/field_editor_table.h"
#include "editor/main_screen.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// Where the right-hand item of a row starts, label included.
constexpr int kRightItemColumn = 47;

std::int32_t ToggledFlag(std::int32_t value) { return value == kFlagYes ? 0 : kFlagYes; }

std::int32_t NextSkillClass(std::int32_t value) {
  switch (value) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return value;
  }
}

// Death takes every hit point; bringing a player back fills them up to the
// maximum but never takes away any above it.
void ToggleDeath(PlayerRecord& p) {
  if (p.Get(field::IsPlayerDead) == kFlagYes) {
    p.Set(field::IsPlayerDead, 0);
    if (p.Get(field::HitPoints) < p.Get(field::HitMax)) p.Set(field::HitPoints, p.Get(field::HitMax));
  } else {
    p.Set(field::IsPlayerDead, kFlagYes);
    p.Set(field::HitPoints, 0);
  }
}

// A cancelled prompt gives back its default, so the field keeps its value.
void ChangeField(Session& s, const FieldEditorEntry& e) {
  PlayerRecord& p = s.CurrentPlayer;
  switch (e.kind) {
    case EditorKind::Number:
      p.Set(e.number, PromptNumber(s, e.title, e.prompt, p.Get(e.number), e.minimum, e.maximum));
      return;
    case EditorKind::Text:
      p.SetText(e.text, PromptText(s, e.title, e.prompt, p.Text(e.text), e.text.maxLength));
      return;
    case EditorKind::Toggle: p.Set(e.number, ToggledFlag(p.Get(e.number))); return;
    case EditorKind::Cycle: p.Set(e.number, NextSkillClass(p.Get(e.number))); return;
    case EditorKind::Death: ToggleDeath(p); return;
  }
}

// The blank run also covers an old value wider than the place allows (an
// out-of-range number read from the file), so none of its digits are left
// standing beside the new value.
void RepaintField(Session& s, const FieldEditorEntry& e, std::size_t oldWidth) {
  const Repaint& r = e.repaint;
  if (r.blanks > 0) {
    auto blanks = std::max(static_cast<std::size_t>(r.blanks), oldWidth);
    WriteCodesAt(s, r.column, r.row, RepeatChar(static_cast<std::uint8_t>(blanks), ' '));
    WriteCodesAt(s, r.column, r.row, FieldDisplay(s, e.key));
  }
  if (r.againKey != 0) {
    WriteCodesAt(s, kRightItemColumn, r.row, std::string(r.againLabel) + FieldDisplay(s, r.againKey));
  }
  if (r.wholeScreen) DrawEditorScreen(s);
}

void RunFieldEditor(Session& s, const FieldEditorEntry& e) {
  std::size_t oldWidth = e.repaint.blanks > 0 ? StripCodes(s, FieldDisplay(s, e.key)).size() : 0;
  ChangeField(s, e);
  SaveCurrentPlayer(s);
  RepaintField(s, e, oldWidth);
}

template <std::size_t I>
void FieldEditorAt(Session& s) {
  RunFieldEditor(s, kFieldEditors[I]);
}

template <std::size_t... I>
constexpr std::array<FieldEditor, sizeof...(I)> MakeHandlers(std::index_sequence<I...>) {
  return {&FieldEditorAt<I>...};
}

constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<kFieldEditors.size()>());

}  // namespace

FieldEditor FieldEditorForKey(char key) {
  key = UpperCaseChar(key);
  for (std::size_t i = 0; i < kFieldEditors.size(); ++i) {
    if (kFieldEditors[i].key == key) return kHandlers[i];
  }
  return nullptr;
}

void RepaintFieldValue(Session& s, char key) {
  for (const FieldEditorEntry& e : kFieldEditors) {
    if (e.key == key) return RepaintField(s, e, 0);
  }
}

void EditForestFights(Session& s) { FieldEditorForKey('9')(s); }
void EditPlayerFights(Session& s) { FieldEditorForKey('0')(s); }

}  // namespace korvax
