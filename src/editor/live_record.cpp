#include "editor/live_record.h"

#include "console/dialogs.h"
#include "console/input.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// While the game keeps changing its files, the screen follows them this
// often, rather than at every report.
constexpr int kSettleMilliseconds = 100;

void AdviseOnline(Session& s) {
  if (s.OnlineAdvisoryShown || s.CurrentPlayer.Get(field::OnNow) == 0) return;
  s.OnlineAdvisoryShown = true;
  ShowNotice(s, " Player Online: ", "This player is in the game now.|The game may write over changes made here.");
}

}  // namespace

void PrepareEdit(Session& s, ScreenPainter draw) {
  if (RefreshCurrentPlayer(s)) draw(s);
  AdviseOnline(s);
}

// Our own look at the file makes reports too; the settling wait after it
// takes them in, and the wait after that sleeps until another change.
char ReadChoiceFollowingFile(Session& s, std::string_view allowed, ScreenPainter draw) {
  return ReadChoice(s, allowed, FollowWait(), [&s, draw] {
    const bool reported = TakeGameDirectoryReports();
    if (FollowPlayerFile(s)) draw(s);
    return reported ? KeyWait{-1, kSettleMilliseconds} : FollowWait();
  });
}

}  // namespace korvax
