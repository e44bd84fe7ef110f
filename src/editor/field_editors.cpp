#include "editor/field_editors.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "editor/field_display.h"
#include "editor/main_items.h"
#include "playerdb/record_access.h"
#include "session/text.h"

namespace korvax {
namespace {

std::int32_t ToggledFlag(std::int32_t value) { return value == kFlagYes ? 0 : kFlagYes; }

std::int32_t NextSkillClass(std::int32_t value) {
  switch (value) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return value;
  }
}

// An answered prompt assigns the field what was typed, even the value it
// had; a cancelled one assigns nothing, so the field keeps what is on disk.
// So does a skill class the cycle does not know.
void ChangeField(Session& s, const MainItem& item) {
  PlayerRecord& p = s.CurrentPlayer;
  switch (item.editor) {
    case EditorKind::None: return;
    case EditorKind::Number:
      if (auto value = EnterNumber(s, item.title, item.prompt, p.Get(item.number), item.minimum, item.maximum)) {
        p.Set(item.number, *value);
      }
      return;
    case EditorKind::Text:
      if (auto text = EnterText(s, item.title, item.prompt, p.Text(item.text), item.text.maxLength)) {
        p.SetText(item.text, *text);
      }
      return;
    case EditorKind::Toggle: p.Set(item.number, ToggledFlag(p.Get(item.number))); return;
    case EditorKind::Cycle:
      if (NextSkillClass(p.Get(item.number)) != p.Get(item.number)) {
        p.Set(item.number, NextSkillClass(p.Get(item.number)));
      }
      return;
    case EditorKind::Death: ToggleDeath(p); return;
  }
}

// Writes PLAYER.DAT.
Redraw RunFieldEditor(Session& s, const MainItem& item) {
  ChangeField(s, item);
  SaveCurrentPlayer(s);
  return item.width > 0 ? Redraw::Field : Redraw::Screen;
}

template <std::size_t I>
Redraw FieldEditorAt(Session& s) {
  return RunFieldEditor(s, kMainItems[I]);
}

template <std::size_t... I>
constexpr std::array<FieldEditor, sizeof...(I)> MakeHandlers(std::index_sequence<I...>) {
  return {&FieldEditorAt<I>...};
}

constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<kMainItems.size()>());

const MainItem* RepaintedInPlace(char key) {
  const MainItem* item = MainItemForKey(UpperCaseChar(key));
  return item && item->editor != EditorKind::None && item->width > 0 ? item : nullptr;
}

void EditInPlace(Session& s, char key) {
  const std::size_t oldWidth = ShownWidth(s, key);
  FieldEditorForKey(key)(s);
  RepaintFieldValue(s, key, oldWidth);
}

}  // namespace

void ToggleDeath(PlayerRecord& p) {
  if (p.Get(field::IsPlayerDead) == kFlagYes) {
    p.Set(field::IsPlayerDead, 0);
    if (p.Get(field::HitPoints) < p.Get(field::HitMax)) p.Set(field::HitPoints, p.Get(field::HitMax));
  } else {
    p.Set(field::IsPlayerDead, kFlagYes);
    p.Set(field::HitPoints, 0);
  }
}

FieldEditor FieldEditorForKey(char key) {
  key = UpperCaseChar(key);
  for (std::size_t i = 0; i < kMainItems.size(); ++i) {
    if (kMainItems[i].key == key && kMainItems[i].editor != EditorKind::None) return kHandlers[i];
  }
  return nullptr;
}

std::size_t ShownWidth(Session& s, char key) {
  return RepaintedInPlace(key) ? StripCodes(s, FieldDisplay(s, key)).size() : 0;
}

// The blank run also covers an old value wider than the place allows (an
// out-of-range number read from the file), so none of its digits are left
// standing beside the new value.
void RepaintFieldValue(Session& s, char key, std::size_t oldWidth) {
  const MainItem* item = RepaintedInPlace(key);
  if (!item) return;
  const int row = ItemRow(*item);
  const auto blanks = std::max(static_cast<std::size_t>(item->width), oldWidth);
  WriteCodesAt(s, ValueColumn(*item), row, RepeatChar(static_cast<std::uint8_t>(blanks), ' '));
  WriteCodesAt(s, ValueColumn(*item), row, FieldDisplay(s, item->key));
  if (item->againRight) {
    const MainItem& right = RightNeighbour(*item);
    WriteCodesAt(s, ItemColumn(right), row, KeyAndLabel(right) + FieldDisplay(s, right.key));
  }
}

void EditForestFights(Session& s) { EditInPlace(s, '9'); }
void EditPlayerFights(Session& s) { EditInPlace(s, '0'); }

}  // namespace korvax
