#include "items/married_to_text.h"

#include "console/input.h"

namespace korvax {

std::string MarriedToDisplay(const MarriedToFacts& married) {
  if (married.marriedTo == kNobody) {
    return married.character ? std::string(married.character->marriedToText) : MarriedToNobodyText();
  }
  if (!married.spouseName) return MarriedToNoSuchPlayerText(married.marriedTo);
  return MarriedToSpouseText(married.marriedTo, *married.spouseName);
}

std::string MarriedToNobodyText() { return "`!" + NumberText(kNobody) + " `#Nobody!"; }

std::string MarriedToNoSuchPlayerText(std::int32_t marriedTo) {
  return "`!" + NumberText(marriedTo) + " `@No such player!";
}

std::string MarriedToSpouseText(std::int32_t marriedTo, std::string_view spouseName) {
  return "`!" + NumberText(marriedTo) + " `2" + std::string(spouseName);
}

}  // namespace korvax
