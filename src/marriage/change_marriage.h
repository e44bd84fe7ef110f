#pragma once

#include "session/session.h"

namespace korvax {

// Main-screen command Z. Shows the current player's marriage, asks for the
// record number of the new spouse (-1 for a divorce, -2 for the character of
// the player's sex), names the kind of change and carries it out on every
// party: the records of all players involved, MARRAGE.DAT and MARBARD.DAT,
// and the notices. A request that would leave a player married twice
// divorces the parties from their present spouses first. The operations it
// calls repaint the main screen; a run that ends at a notice leaves the
// screen as the dialogs restore it.
void ChangeMarriage(Session& s);

void NoChangeNotice(Session& s);
void SelfMarriageNotice(Session& s);

}  // namespace korvax
