#include "editor/name_search.h"

#include <string>
#include <string_view>

#include "session/text.h"
#include "playerdb/game_files.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "editor/live_record.h"
#include "playerdb/record_access.h"

namespace korvax {
namespace {

// The nickname is searched with its color codes in place; the real name has
// them removed first. An empty term matches nothing.
bool Matches(const Session& s, const PlayerRecord& p, const std::string& term) {
  if (term.empty()) return false;
  if (UpperCase(p.Text(field::Nickname)).find(term) != std::string::npos) return true;
  return StripCodes(s, UpperCase(p.Text(field::RealName))).find(term) != std::string::npos;
}

bool OfferPlayer(Session& s, const PlayerRecord& p) {
  std::string question = "Are you looking for:|" + p.Text(field::Nickname) + " known as " +
                         StripCodes(s, p.Text(field::RealName)) + "?";
  return AskYesNo(s, "", question) == 1;
}

}  // namespace

Redraw SearchByName(Session& s) {
  if (!FileExists(s.Paths.Player())) return Redraw::Nothing;
  std::string answer = PromptText(s, " Player Search ", " Enter full or partial name: ", "", 50);
  std::string term = UpperCase(answer);
  // The count is asked afresh on every pass, as the game may add players
  // meanwhile; the scan also ends at the last record the program serves.
  for (int record = 0;;) {
    const PlayerRecord other = LoadOtherPlayer(s, static_cast<std::int16_t>(record));
    if (Matches(s, other, term) && OfferPlayer(s, other)) {
      PageTo(s, RecordNumber::Wrapping(record));
      return Redraw::Screen;
    }
    ++record;
    if (record >= EditableRecords(s)) break;
  }
  ShowMessage(s, " Search Error! ", "No match found for " + answer + "!");
  return Redraw::Nothing;
}

}  // namespace korvax
