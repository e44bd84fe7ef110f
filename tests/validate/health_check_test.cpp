#include "validate/health_check.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace korvax {
namespace {

// Scripts tell the kinds apart by their words, and the editor's advisory
// after a kept cut-off change names every marriage kind in its own.
TEST(FindingKinds, EachHasItsOwnWordAndEachMarriageKindItsTrouble) {
  std::set<std::string_view> words;
  for (const FindingKindWords& k : kFindingKinds) {
    EXPECT_TRUE(words.insert(k.word).second) << k.word;
    EXPECT_EQ(k.group == FindingGroup::Marriages, !k.trouble.empty()) << k.word;
  }
}

}  // namespace
}  // namespace korvax
