#pragma once

#include "session/redraw.h"
#include "session/session.h"

namespace korvax {

// Main-screen command Z. Shows the current player's marriage, asks for the
// record number of the new spouse (-1 for a divorce, -2 for the character of
// the player's sex), names the kind of change and carries it out on every
// party: the records of all players involved, MARRAGE.DAT and MARBARD.DAT,
// and the notices. A request that would leave a player married twice
// divorces the parties from their present spouses first. Writes PLAYER.DAT,
// the NPC marriage files, mail files and LOGNOW.TXT as the change needs. The
// operations it calls draw the main screen again through the session's
// painter, so nothing is left to redraw; a run that ends at a notice leaves
// the screen as the dialogs restore it.
Redraw ChangeMarriage(Session& s);

void NoChangeNotice(Session& s);
void SelfMarriageNotice(Session& s);

}  // namespace korvax
