#include "marriage/classify.h"

#include "marriage/npc_files.h"

namespace korvax {

std::int16_t RequestedSpouse(Session& s, std::int16_t request) {
  std::int16_t looked = request == kNpcRequest
                            ? static_cast<std::int16_t>(s.CurrentPlayer.Get(field::MarriedTo))
                            : request;
  ReadSlot(s, looked, 4);
  return static_cast<std::int16_t>(s.SpouseSlot[4].Get(field::MarriedTo));
}

// The rules are tried in order and the first that matches gives the code.
// A requested player married both to a player and to a character counts as
// married to the character, because those rules come first.
ChangeCode ClassifyMarriageChange(Session& s, std::int16_t r) {
  auto v = [&s] { return CheckVioletFile(s); };
  auto b = [&s] { return CheckBardFile(s); };
  const std::int32_t marriedTo = s.CurrentPlayer.Get(field::MarriedTo);
  const std::int32_t sex = s.CurrentPlayer.Get(field::SexOfPlayer);
  const bool male = sex == kMale;
  const bool female = sex == kFemale;
  const bool npc = r == kNpcRequest;
  const std::int16_t p = s.CurrentIndex;

  if (marriedTo >= 0) {
    if (r >= 0 && b() == r) return 22;
    if (r >= 0 && v() == r) return 21;
    if (npc && female && b() >= 0) return 16;
    if (npc && male && v() >= 0) return 15;
    if (npc && female && b() == -1) return 8;
    if (npc && male && v() == -1) return 7;
    // A character request gets this far only from a player of neither sex,
    // who has no character to marry; codes 5 and 6 need a player to marry.
    if (npc) return kNotHandled;
    if (RequestedSpouse(s, r) >= 0) return 6;
    if (RequestedSpouse(s, r) == -1 && v() != r && b() != r) return 5;
    return kNotHandled;
  }

  if (marriedTo == -1 && v() != p && b() != p) {
    if (r >= 0 && b() == r) return 20;
    if (r >= 0 && v() == r) return 19;
    if (npc && female && b() == -1) return 10;
    if (npc && male && v() == -1) return 9;
    if (r >= 0 && RequestedSpouse(s, r) >= 0) return 2;
    if (r >= 0 && RequestedSpouse(s, r) == -1) return 1;
    if (npc && male) return 23;
    if (npc && female) return 24;
  }
  return kNotHandled;
}

}  // namespace korvax
