#include "editor/live_record.h"

#include "console/dialogs.h"
#include "console/input.h"
#include "editor/editor_state.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

constexpr int kLookEveryMilliseconds = 500;

void AdviseOnline(Session& s) {
  bool& shown = EditorStateOf(s).onlineAdvisoryShown;
  if (shown || s.CurrentPlayer.Get(field::OnNow) == 0) return;
  shown = true;
  ShowNotice(s, " Player Online: ", "This player is in the game now.|The game may write over changes made here.");
}

}  // namespace

void PrepareEdit(Session& s, ScreenPainter draw) {
  if (RefreshCurrentPlayer(s)) draw(s);
  AdviseOnline(s);
}

void PageTo(Session& s, RecordNumber n) {
  s.CurrentIndex = n;
  LoadCurrentPlayer(s);
  EditorStateOf(s).onlineAdvisoryShown = false;
}

char ReadChoiceFollowingFile(Session& s, std::string_view allowed, ScreenPainter draw) {
  return ReadChoice(s, allowed, kLookEveryMilliseconds, [&s, draw] {
    if (FollowPlayerFile(s)) draw(s);
  });
}

}  // namespace korvax
