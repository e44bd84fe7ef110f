#include "marriage/married_to.h"

#include <optional>
#include <utility>

#include "console/dialogs.h"
#include "marriage/npc_files.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// One step reads each NPC marriage file and spouse record once, however
// often its checks look at them; what it read goes with it, so the next
// drawing shows the files as they are then.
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

MarriedToFacts CheckMarriedTo(Session& s) {
  MarriedToFacts married{s.CurrentPlayer.Get(field::MarriedTo), std::nullopt, nullptr};
  const RecordNumber current = s.CurrentIndex;
  if (married.marriedTo == kNobody) {
    if (AnyNpcMarriageFile(s)) {
      if (CheckBardFile(s) == current) {
        married.character = &kSethAble;
      } else if (CheckVioletFile(s) == current) {
        married.character = &kViolet;
      }
    }
    return married;
  }
  // A spouse number that names no record of the file cannot be read; it is
  // shown for what it is, so the operator can mend it with Z.
  if (married.marriedTo < -1 || married.marriedTo >= PlayerCount(s)) return married;
  ReadSlot(s, static_cast<SpouseNumber>(married.marriedTo), Slot::Spouse);
  married.spouseName = s.InSlot(Slot::Spouse).Text(field::Nickname);
  return married;
}

std::string CheckedMarriedToText(Session& s) {
  const std::string text = MarriedToDisplay(CheckMarriedTo(s));
  HideCursor(s);
  return text;
}

MarriedToFacts CheckMarriedToForScreen(Session& s) {
  const DrawingScope drawing(s);
  return CheckMarriedTo(s);
}

}  // namespace korvax
