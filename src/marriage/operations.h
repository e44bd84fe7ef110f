#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// What the marriage code needs to know of Violet and Seth Able.
struct Character {
  NpcKind kind;
  std::string_view name;
  std::string_view fileName;
  std::string Session::*path;
  std::int16_t Session::*spouse;
  int slot;  // the spouse slot that CheckVioletFile or CheckBardFile fills
  std::int16_t (*check)(Session&);
};
const Character& Violet();
const Character& SethAble();

// One divorce; every player party has its Charm halved (toward zero) and its
// MarriedTo cleared. divorceCase: 1 the current player (a) from record b;
// 2, 5 and 6 record a from record b, the current player following when it is
// one of them; 3 the current player from the character npc; 4 record a from
// the character npc. Any other case does nothing. No dialogs.
void ApplyDivorce(Session& s, std::uint8_t a, std::uint8_t b, std::uint8_t divorceCase, NpcKind npc);
// Asks, then divorces the current player (a) from its spouse b, whose record
// slot 1 already holds.
void ConfirmPlayerDivorce(Session& s, std::uint8_t a, std::uint8_t b);
// Divorces the player from the character and reports it.
void DivorceFromNpc(Session& s, std::uint8_t player, Divorcee who, NpcKind npc);
// Marries the current player (a) to record b, after the same-sex question
// when they share a sex. Neither party's present marriage is looked at.
void MarryPlayers(Session& s, std::uint8_t a, std::uint8_t b, ChangeCode code);
// Marries the current player (a) to the character of its sex, unless that
// character is married already. A player of neither sex has no character:
// the request is refused with the "not handled" advisory.
void MarryNpc(Session& s, std::uint8_t a);
// The question before a same-sex marriage; true only for Yes. The code
// chooses the slot whose name the question shows.
bool SameSexWarning(Session& s, ChangeCode code);

}  // namespace korvax
