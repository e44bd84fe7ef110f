/*
 * Checks three text helpers against tables of inputs and exact results: upper-casing, ending a
 * path in a backslash, and showing control bytes as escapes. The cases are bytes, so code page
 * letters and broken UTF-8 have expected results of their own.
 */
#include "session/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvax {
namespace {

TEST(TextHelpers, UpperCaseAndAddBackslash) {
  EXPECT_EQ(UpperCase("c:\\lord\\abc xyz"), "C:\\LORD\\ABC XYZ");
  // The backquote and the brace are the bytes just outside a to z, so they pin both ends of the
  // range that is mapped.
  EXPECT_EQ(UpperCase("\x82t\xA4 `2z{"), "\x82T\xA4 `2Z{") << "code page letters stay";
  struct Case {
    std::string path;
    std::string result;
  };
  // No backslash is added to an empty path or after a colon or either slash.
  const std::vector<Case> cases = {
      {"", ""},       {"A", "A\\"},         {"A/", "A/"},           {"A\\", "A\\"},
      {"C:", "C:"},   {"c:\\lord", "c:\\lord\\"}, {"/srv/lord", "/srv/lord\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.path), c.result) << c.path;
}

TEST(TextHelpers, VisibleTextEscapesEveryControlByte) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  // The split literals keep a hex escape from taking in the digits or letters that follow it.
  const std::vector<Case> cases = {
      {"C:\\LORD\\ PLAYER.DAT", "C:\\LORD\\ PLAYER.DAT"},
      {"\x1b[2J\x1b]0;x\x07", "\\x1b[2J\\x1b]0;x\\x07"},
      {"a\tb\r\nc\x7f", "a\\x09b\\x0d\\x0ac\\x7f"},
      {std::string("n\0ul", 4), "n\\x00ul"},
      {"gr\xc3\xbc\xc3\x9f" "e \xe2\x94\x80 \xf0\x9f\x98\x80", "gr\xc3\xbc\xc3\x9f" "e \xe2\x94\x80 \xf0\x9f\x98\x80"},
      {"\xc2\x9b" "31m", "\\xc2\\x9b" "31m"},                 // C1 CSI, as UTF-8
      {"\x9b" "31m \x82", "\\x9b" "31m \\x82"},                // lone bytes of the DOS code page
      {"\xc0\xaf \xed\xa0\x80 \xe2\x94", "\\xc0\\xaf \\xed\\xa0\\x80 \\xe2\\x94"},  // overlong, surrogate, cut short
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleText(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace korvax
