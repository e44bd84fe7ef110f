#pragma once

#include <string>
#include <string_view>

namespace korvax {

// Letters a to z become A to Z; everything else, code page letters above 127
// included, stays.
std::string UpperCase(std::string_view text);
char UpperCaseChar(char c);

// The path with "\" added unless it is empty or ends in "\", "/" or ":".
std::string AddBackslash(std::string_view path);

}  // namespace korvax
