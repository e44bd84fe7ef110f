#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvax {

// Letters a to z become A to Z; everything else, code page letters above 127
// included, stays.
std::string UpperCase(std::string_view text);
char UpperCaseChar(char c);

// The text without the blanks at its end.
std::string TrimRight(std::string text);

// The parts one after the other, with between after each part but the
// last; parts that are empty before the first one with text add nothing.
std::string Joined(const std::vector<std::string>& parts, std::string_view between);

// The path with "\" added unless it is empty or ends in "\", "/" or ":".
std::string AddBackslash(std::string_view path);

// Text for a terminal's standard error, whatever bytes it came with: control
// bytes (C0, DEL and the C1 range) and bytes that are not UTF-8 become
// \x1b style escapes, so no text read from a file can steer the terminal.
// Printable ASCII and valid UTF-8 characters stay as they are.
std::string VisibleText(std::string_view bytes);

}  // namespace korvax
