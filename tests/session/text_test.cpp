#include "session/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvax {
namespace {

TEST(TextHelpers, UpperCaseAndAddBackslash) {
  EXPECT_EQ(UpperCase("c:\\lord\\abc xyz"), "C:\\LORD\\ABC XYZ");
  EXPECT_EQ(UpperCase("\x82t\xA4 `2z{"), "\x82T\xA4 `2Z{") << "code page letters stay";
  struct Case {
    std::string path;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"", ""},       {"A", "A\\"},         {"A/", "A/"},           {"A\\", "A\\"},
      {"C:", "C:"},   {"c:\\lord", "c:\\lord\\"}, {"/srv/lord", "/srv/lord\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.path), c.result) << c.path;
}

}  // namespace
}  // namespace korvax
