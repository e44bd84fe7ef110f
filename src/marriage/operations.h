#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/session.h"
#include "marriage/classify.h"

namespace korvax {

// The marriages and divorces the Married To command decides on. Every
// change goes to the game files at once; nothing is locked across the
// several writes of one operation, so the game may see one party changed
// before the other. A divorce writes its notices before its records, so a
// failed notice leaves both records as they were; a marriage writes its
// records first.

enum class NpcKind : std::uint8_t { None = 0, Violet = 1, SethAble = 2 };
// Whom DivorceFromNpc divorces from the character.
enum class Divorcee : std::uint8_t { Current = 1, Other = 2 };

// Who is divorced from whom by ApplyDivorce. The three divorces of record a
// from record b behave alike; their names say which change asks for them.
enum class DivorceCase : std::uint8_t {
  CurrentFromPlayer = 1,    // the current player (a) from record b
  RequestedFromSpouse = 2,  // record a from record b
  CurrentFromNpc = 3,       // the current player (a) from the character
  OtherFromNpc = 4,         // record a from the character
  CurrentFromSpouse = 5,    // as RequestedFromSpouse
  BothFromSpouses = 6,      // as RequestedFromSpouse
};

// What the marriage code needs to know of Violet and Seth Able.
struct Character {
  NpcKind kind;
  std::string_view name;
  std::string_view fileName;
  std::string Session::*path;
  NpcSpouse Session::*spouse;
  Slot slot;  // the spouse slot that CheckVioletFile or CheckBardFile fills
  NpcSpouse (*check)(Session&);
};
const Character& Violet();
const Character& SethAble();

// One divorce; every player party has its Charm halved (toward zero) and its
// MarriedTo cleared; the current player follows when it is one of two
// players divorced. A case outside the list does nothing. No dialogs.
void ApplyDivorce(Session& s, RecordNumber a, RecordNumber b, DivorceCase divorceCase, NpcKind npc);
// Asks, then divorces the current player (a) from its spouse b, whose record
// the Spouse slot already holds.
void ConfirmPlayerDivorce(Session& s, RecordNumber a, RecordNumber b);
// Divorces the player from the character and reports it.
void DivorceFromNpc(Session& s, RecordNumber player, Divorcee who, NpcKind npc);
// Marries the current player (a) to record b, after the same-sex question
// when they share a sex. Neither party's present marriage is looked at.
void MarryPlayers(Session& s, RecordNumber a, RecordNumber b, ChangeCode code);
// Marries the current player (a) to the character of its sex, unless that
// character is married already. A player of neither sex has no character:
// the request is refused with the "not handled" advisory.
void MarryNpc(Session& s, RecordNumber a);
// A player divorced from a character may be married to a player as well,
// which the game never makes: the player's record names a spouse whose
// record names it back. When the character's divorce clears the player's
// MarriedTo, that spouse would be left married to a divorcee; this ends that
// marriage too. FormerSpouseOf reads the two records before the change
// (none when the record names nobody, no record served, the current player,
// or a spouse who names someone else); DivorceFormerSpouse, after the
// character's divorce, divorces that spouse from the player: its Charm is
// halved and its MarriedTo cleared, and both are told, as in any divorce.
// The player has lost its Charm for the divorce from the character already.
// True when the spouse still named the player and was divorced.
struct FormerSpouse {
  RecordNumber number;
  PlayerRecord record;
};
std::optional<FormerSpouse> FormerSpouseOf(Session& s, RecordNumber player);
bool DivorceFormerSpouse(Session& s, RecordNumber player, RecordNumber spouse);

// Before the first write of a change: can PLAYER.DAT, the daily news, the
// mail file of each player told (mailed), and each character's file the
// change deletes or creates all be written? A file the change does not touch
// is not asked about. False, after a box naming the file that cannot,
// refuses the change.
bool MarriageFilesAllow(Session& s, const std::vector<std::optional<RecordNumber>>& mailed,
                        const std::vector<const Character*>& deleted,
                        const std::vector<const Character*>& created = {});
// For MarriageFilesAllow: the second party of a divorce, b with that
// record, is told only when its name is not exactly a character's.
std::optional<RecordNumber> DivorceMailTo(RecordNumber b, const PlayerRecord& record);
// The question before a same-sex marriage; true only for Yes. The code
// chooses the slot whose name the question shows.
bool SameSexWarning(Session& s, ChangeCode code);

}  // namespace korvax
