/*
 * Checks that number parsing takes a text whole or not at all: a stray character, a misplaced sign
 * or a value too large for the type gives no number instead of a partial one.
 */
#include "session/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace korvax {
namespace {

TEST(ParseDecimal, TakesTheWholeTextAsOneNumberOfTheType) {
  // Each text is parsed under both plus rules. Only "+17" differs between them; "+-5" fails under
  // both, since one sign at most may stand.
  struct Case {
    std::string text;
    std::optional<std::int32_t> refusingPlus;
    std::optional<std::int32_t> allowingPlus;
  } cases[] = {
      {"0", 0, 0},
      {"17", 17, 17},
      {"-17", -17, -17},
      {"+17", std::nullopt, 17},
      {"0007", 7, 7},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"2147483648", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"+-5", std::nullopt, std::nullopt},
      {" 5", std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt},
      {"1x", std::nullopt, std::nullopt},
      {"$1F", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal<std::int32_t>(c.text), c.refusingPlus) << c.text;
    EXPECT_EQ(ParseDecimal<std::int32_t>(c.text, PlusSign::Allowed), c.allowingPlus) << c.text;
  }
  // No sign stands before an unsigned number.
  EXPECT_EQ(ParseDecimal<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(ParseDecimal<std::uint32_t>("4294967296"), std::nullopt);
  // Even a negative zero is refused here, though its value would fit.
  EXPECT_EQ(ParseDecimal<std::uint32_t>("-0"), std::nullopt);
  EXPECT_EQ(ParseDecimal<std::uint32_t>("+1", PlusSign::Allowed), 1u);
  EXPECT_EQ(ParseDecimal<std::int64_t>("-9000000000"), -9'000'000'000);
}

// Blanks are dropped at the ends only, so "1 2" fails, and a plus needs no permission here.
TEST(ParseTypedNumber, ReadsStrictlyBetweenTheBlanks) {
  EXPECT_EQ(ParseTypedNumber("  -2 "), -2);
  EXPECT_EQ(ParseTypedNumber("+9"), 9);
  EXPECT_EQ(ParseTypedNumber("1 2"), std::nullopt);
  EXPECT_EQ(ParseTypedNumber("   "), std::nullopt);
}

}  // namespace
}  // namespace korvax
