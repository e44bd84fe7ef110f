/*
 * Checks the helpers that turn numbers into text and back, and those that wait for a key.
 * ReadChoice takes queued keys one after another and drops those without a meaning in the given
 * set, so each run of keys queued here ends with the one that should be returned.
 */
#include "console/input.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"

namespace korvax {
namespace {

// The sign stands in front of the groups: -500, -1,500.
TEST(GroupedNumber, PutsACommaBeforeEachGroupOfThreeDigits) {
  struct Case {
    std::int32_t value;
    std::string_view text;
  } cases[] = {
      {0, "0"},           {100, "100"},          {999, "999"},
      {1000, "1,000"},    {100000, "100,000"},   {2000000000, "2,000,000,000"},
      {-56, "-56"},       {-100, "-100"},        {-123, "-123"},        {-500, "-500"},
      {-1234, "-1,234"},  {-1500, "-1,500"},     {-32000, "-32,000"},   {-100000, "-100,000"},
      {INT32_MIN, "-2,147,483,648"},
  };
  // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot be had by negating it
  // as an std::int32_t.
  for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.value), c.text) << c.value;
}

TEST(WholeNumberRangeText, NamesTheRangeInGroupedNumbers) {
  EXPECT_EQ(WholeNumberRangeText(0, 32000), "Please enter a whole number from 0 to 32,000.");
  EXPECT_EQ(WholeNumberRangeText(-2, 254), "Please enter a whole number from -2 to 254.");
  EXPECT_EQ(WholeNumberRangeText(INT32_MIN, INT32_MAX),
            "Please enter a whole number from -2,147,483,648 to 2,147,483,647.");
}

TEST(ParseNumber, ReadsTheLongestNumberAtTheStart) {
  // Text without a number gives 0, just as a typed 0 does, so the result alone does not tell them
  // apart. Leading blanks are skipped, reading stops at the first character that does not fit, and
  // $ starts a hexadecimal number: $1F is 31.
  struct Case {
    std::string_view text;
    std::int32_t value;
  } cases[] = {
      {"05", 5}, {"7 ", 7}, {"1x", 1}, {"ab", 0}, {"", 0}, {" 12", 12},
      {"-3", -3}, {"+4", 4}, {"$1F", 31}, {"-", 0}, {"2147483647", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(RepeatChar, GivesCountCopies) {
  EXPECT_EQ(RepeatChar(3, '*'), "***");
  // The expected string is built with its length, because a "\0" literal would be taken as an
  // empty string.
  EXPECT_EQ(RepeatChar(1, '\0'), std::string(1, '\0'));
  EXPECT_EQ(RepeatChar(0, 'x'), "");
  const std::string most = RepeatChar(255, '-');
  EXPECT_EQ(most.size(), 255u);
  EXPECT_EQ(most.find_first_not_of('-'), std::string::npos);
}

TEST(ReadChoice, UpperCasesAndIgnoresKeysOutsideTheSet) {
  HeadlessConsole console;
  Session s(console);
  // The first three keys are dropped within a single call, which returns only at the q.
  console.Push(Key::Char(kEscape));
  console.Push(Key::Special(KeyKind::Up));
  console.Push(Key::Char(0));
  console.Push(Key::Char('q'));
  EXPECT_EQ(ReadChoice(s, kMainScreenKeys), 'Q');
  console.Push(Key::Special(KeyKind::PageDown));
  EXPECT_EQ(ReadChoice(s, kMainScreenKeys), ']');
  console.Push(Key::Special(KeyKind::PageUp));
  EXPECT_EQ(ReadChoice(s, kMainScreenKeys), '[');
  // F1 stands for "?", Home and End for "<" and ">"; another function key
  // for nothing.
  console.Push(Key::FunctionKey(2));
  console.Push(Key::FunctionKey(1));
  EXPECT_EQ(ReadChoice(s, kMainScreenKeys), '?');
  console.Push(Key::Special(KeyKind::Home));
  EXPECT_EQ(ReadChoice(s, kMainScreenKeys), '<');
  console.Push(Key::Special(KeyKind::End));
  EXPECT_EQ(ReadChoice(s, kMainScreenKeys), '>');
  // Paging keys mean nothing where "]" and "[" are not allowed; Escape only
  // where it leaves a screen.
  console.Push(Key::Special(KeyKind::PageDown));
  console.Push(Key::Special(KeyKind::Home));
  // This is the key that ends the call; without it the two dropped keys would leave nothing to
  // return.
  console.Push(Key::Char('a'));
  EXPECT_EQ(ReadChoice(s, kExtendedInfoKeys), 'A');
  console.Push(Key::Char(kEscape));
  EXPECT_EQ(ReadChoice(s, kExtendedInfoKeys), kLeaveKey);
}

// The keys the screens add to the game's own commands take no key of those.
TEST(ReadChoice, TheAddedKeysTakeNoCommandKey) {
  const std::string_view commands = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ@$][*#";
  for (char added : std::string_view("?<>")) EXPECT_EQ(commands.find(added), std::string_view::npos) << added;
  // The added keys have to stand after the commands in the set, or this prefix no longer matches.
  EXPECT_TRUE(kMainScreenKeys.starts_with(commands));
  // Only the first eleven keys are compared, which leaves the ones added after them free to
  // change.
  EXPECT_EQ(kExtendedInfoKeys.substr(0, 11), "123456789AQ");
}

TEST(PauseKey, WritesThePromptAtColumn33AndTakesOneKey) {
  HeadlessConsole console;
  Session s(console);
  // The cursor starts in column 1, so the prompt's place at column 33 comes from PauseKey and only
  // the row from the cursor.
  s.Screen().MoveCursor(1, 10);
  // A key that carries no character is enough to end the pause.
  console.Push(Key::Special(KeyKind::Function));
  PauseKey(s);
  EXPECT_EQ(s.Screen().RowText(10).substr(32, 9), "[ PAUSE ]");
  EXPECT_EQ(console.PendingKeys(), 0u);
}

}  // namespace
}  // namespace korvax
