#pragma once

#include "items/married_to_text.h"
#include "marriage/marriage_state.h"
#include "session/session.h"

namespace korvax {

// What the Married To item of the current player shows, found by reading
// the files: for an unmarried player the NPC marriage files' checks run
// (npc_files.h), which may report and delete a file that names no player
// and ask about a player married to both characters; a player's spouse is
// read into slot 1.
MarriedToFacts CheckMarriedTo(Session& s, MarriageState& m);

// The item's text as the Married To command's boxes show it, checked
// afresh; the cursor is hidden, as after every display text.
std::string CheckedMarriedToText(Session& s, MarriageState& m);

// The same as a step of its own (RunChecksAsAStep), run right before the
// main screen draws the Married To item: each NPC marriage file and spouse
// record is read once however often the checks look at it.
MarriedToFacts CheckMarriedToForScreen(Session& s);

}  // namespace korvax
