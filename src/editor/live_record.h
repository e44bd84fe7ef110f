#pragma once

#include <string_view>

#include "session/session.h"

namespace korvax {

// The game writes PLAYER.DAT while the operator edits it. These keep the
// current player's buffer, and the screen showing it, with the record on
// disk. Each takes the drawing of the screen the operator is on.
using ScreenPainter = void (*)(Session&);

// Before a command that changes the player: the command computes from the
// record as it is on disk now, so the screen is drawn again first when that
// differs from what it shows; and, once for each player paged to, a player
// in the game now is announced as one the game may write over, in a box that
// any key closes, that key going on to the command.
void PrepareEdit(Session& s, ScreenPainter draw);

// ReadChoice that, while no key comes, looks whether PLAYER.DAT has changed
// and draws the screen again when what it shows has. It sleeps until the
// host reports a change in the game directory; without reports (a network
// share), it looks every 2 seconds.
char ReadChoiceFollowingFile(Session& s, std::string_view allowed, ScreenPainter draw);

}  // namespace korvax
