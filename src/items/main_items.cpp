/*
 * Finds the items of kMainItems by key or record field and works out their places on the screen.
 * Position in the table alone decides the place: even indexes stand left, odd ones right, two to a
 * row. ToggleDeath changes a record instead.
 */
#include "items/main_items.h"

namespace korvax {
namespace {

constexpr int kFirstItemRow = 3;
constexpr int kLeftItemColumn = 3;
constexpr int kRightItemColumn = 47;
// "(K)": the key in brackets before every label.
constexpr int kKeyWidth = 3;
static_assert(kMainItems.size() % 2 == 0, "every row holds a left and a right item");

// The item must be an element of kMainItems itself: a copy's address gives no valid index.
std::size_t IndexOf(const MainItem& item) { return static_cast<std::size_t>(&item - kMainItems.data()); }

// The characters a coded label shows: each back-quote code takes two and
// shows none.
int VisibleWidth(std::string_view coded) {
  int width = 0;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] == '`') {
      ++i;
    } else {
      ++width;
    }
  }
  return width;
}

}  // namespace

const MainItem* MainItemForKey(char key) {
  for (const MainItem& item : kMainItems) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

const MainItem* MainItemOfField(const RecordField& f) {
  for (const MainItem& item : kMainItems) {
    const bool text = item.shown == Shown::Text;
    // The field an item doesn't use is a placeholder at offset 0, so its kind is checked before
    // offsets are compared.
    if (f.IsText() ? text && item.text.offset == f.text.offset
                   : !text && item.number.size > 0 && item.number.offset == f.number.offset) {
      return &item;
    }
  }
  return nullptr;
}

bool IsLeftItem(const MainItem& item) { return IndexOf(item) % 2 == 0; }

int ItemRow(const MainItem& item) { return kFirstItemRow + static_cast<int>(IndexOf(item) / 2); }

int ItemColumn(const MainItem& item) { return IsLeftItem(item) ? kLeftItemColumn : kRightItemColumn; }

// For key 9 the label shows 15 characters, so the value starts at 3 + 3 + 15 = 21.
int ValueColumn(const MainItem& item) { return ItemColumn(item) + kKeyWidth + VisibleWidth(item.label); }

// Only for a left item: the last right one would index past the table.
const MainItem& RightNeighbour(const MainItem& item) { return kMainItems[IndexOf(item) + 1]; }

void ToggleDeath(PlayerRecord& p) {
  if (p.Get(field::IsPlayerDead) == kFlagYes) {
    p.Set(field::IsPlayerDead, 0);
    // The old hit points are not kept: 50 of 80 becomes 0 at death and 80 on return.
    if (p.Get(field::HitPoints) < p.Get(field::HitMax)) p.Set(field::HitPoints, p.Get(field::HitMax));
  } else {
    p.Set(field::IsPlayerDead, kFlagYes);
    p.Set(field::HitPoints, 0);
  }
}

std::string KeyInBrackets(char key) { return "`@(`!" + std::string(1, key) + "`@)"; }

std::string KeyAndLabel(const MainItem& item) { return KeyInBrackets(item.key) + std::string(item.label); }

}  // namespace korvax
