/*
 * Builds the coded marriage text from facts already gathered, so MarriedToDisplay reads no file or
 * record: it tests for nobody first, then for a missing name, and uses the name last.
 */
#include "items/married_to_text.h"

#include "console/input.h"

namespace korvax {
namespace {

std::string MarriedToNobodyText() { return "`!" + NumberText(kNobody.Value()) + " `#Nobody!"; }

// A number below -1, or one past the records of the file.
std::string MarriedToNoSuchPlayerText(SpouseNumber marriedTo) {
  return "`!" + NumberText(marriedTo.Value()) + " `@No such player!";
}

std::string MarriedToSpouseText(SpouseNumber marriedTo, std::string_view spouseName) {
  return "`!" + NumberText(marriedTo.Value()) + " `2" + std::string(spouseName);
}

}  // namespace

std::string MarriedToDisplay(const MarriedToFacts& married) {
  if (married.marriedTo.IsNobody()) {
    return married.character ? std::string(married.character->marriedToText) : MarriedToNobodyText();
  }
  // This test guards the dereference below; number 250 without a name gives "`!250 `@No such
  // player!".
  if (!married.spouseName) return MarriedToNoSuchPlayerText(married.marriedTo);
  return MarriedToSpouseText(married.marriedTo, *married.spouseName);
}

}  // namespace korvax
