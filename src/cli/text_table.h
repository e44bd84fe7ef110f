#pragma once

#include <string>
#include <vector>

#include "cli/output_text.h"

namespace korvax {

// Plain-text tables lined up for an 80-column terminal: a header row, then
// one row per item, one blank between columns, no blanks at a line's end.
// When the natural widths are too wide, a wrapping column takes what room is
// left and breaks its cells at blanks onto lines of their own; shrinking
// columns give up columns from the widest down, their cells cut with "…".
struct TableColumn {
  std::string header;
  bool right = false;
  bool shrink = false;
  bool wrap = false;
};

std::string FormatTable(const std::vector<TableColumn>& columns, const std::vector<std::vector<std::string>>& rows,
                        std::size_t width = kLineWidth - 1);

}  // namespace korvax
