#pragma once

#include <string>
#include <utility>

namespace korvax::testing {

// An 80-column screen row with texts placed at their 1-based columns, to
// compare whole rows of the virtual screen.
inline std::string Row(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row(80, ' ');
  for (const auto& [column, text] : pieces) row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

// A row holding the text where centering puts it.
inline std::string Centered(const std::string& text) { return Row({{40 - static_cast<int>(text.size()) / 2, text}}); }

}  // namespace korvax::testing
