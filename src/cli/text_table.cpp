/*
 * Lays out a header and rows of cells as lines of text whose columns line up. The column widths
 * are settled first, over the header and all rows together; then the header and each row go
 * through the same step, which wraps or cuts the cells, pads them and joins them line by line.
 * Widths come from DisplayWidth, not from a string's byte count.
 */
#include "cli/text_table.h"

#include <algorithm>

#include "session/text.h"

namespace korvax {
namespace {

// The narrowest a shrinking column becomes, and a wrapping one.
constexpr std::size_t kNarrowest = 8;
constexpr std::size_t kNarrowestWrap = 20;

// The text broken at blanks into lines of at most width columns; a word
// longer than that is cut into pieces.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    // At the last word this steps past the end and so stops the loop. Two blanks in a row give an
    // empty word, skipped below, so a run of blanks counts as one.
    at = end + 1;
    if (word.empty()) continue;
    while (DisplayWidth(word) > width) {
      // The line begun before an overlong word goes out first, so that the pieces follow it in
      // order.
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      std::string piece = CutToWidth(word, width + 1);
      piece.erase(piece.size() - Utf8(U'\u2026').size());
      lines.push_back(piece);
      word.erase(0, piece.size());
    }
    if (line.empty()) {
      line = word;
    } else if (DisplayWidth(line) + 1 + DisplayWidth(word) <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  // An empty cell still gives one empty line.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::string Pad(const std::string& cell, std::size_t width, bool right) {
  // A cell wider than the column comes back whole: without the test the unsigned difference would
  // wrap to a huge count.
  std::size_t shown = DisplayWidth(cell);
  std::string blanks(shown < width ? width - shown : 0, ' ');
  return right ? blanks + cell : cell + blanks;
}

std::vector<std::size_t> Widths(const std::vector<TableColumn>& columns,
                                const std::vector<std::vector<std::string>>& rows, std::size_t width) {
  std::vector<std::size_t> widths;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::size_t w = DisplayWidth(columns[c].header);
    for (const auto& row : rows) {
      if (c < row.size()) w = std::max(w, DisplayWidth(row[c]));
    }
    widths.push_back(w);
  }
  auto total = [&] {
    std::size_t sum = widths.empty() ? 0 : widths.size() - 1;
    for (std::size_t w : widths) sum += w;
    return sum;
  };
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // Wrapping columns give way before shrinking ones. For a width of 79, columns of 3, 20 and 70
    // plus two blanks make 95: the excess is 16, and a wrapping last column gets 54.
    if (!columns[c].wrap || total() <= width) continue;
    std::size_t excess = total() - width;
    std::size_t rest = widths[c] > excess ? widths[c] - excess : 0;
    widths[c] = std::max({kNarrowestWrap, DisplayWidth(columns[c].header), rest});
  }
  // Each pass takes one from the widest shrinking column above its floor, the leftmost on a tie:
  // 12 and 10 become 11 and 10, then 10 and 10, then 9 and 10.
  while (total() > width) {
    std::size_t widest = columns.size();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      std::size_t floor = std::max(kNarrowest, DisplayWidth(columns[c].header));
      if (!columns[c].shrink || widths[c] <= floor) continue;
      if (widest == columns.size() || widths[c] > widths[widest]) widest = c;
    }
    // No column can give more, so the table stays wider than asked.
    if (widest == columns.size()) break;
    --widths[widest];
  }
  return widths;
}

}  // namespace

std::string FormatTable(const std::vector<TableColumn>& columns, const std::vector<std::vector<std::string>>& rows,
                        std::size_t width) {
  const std::vector<std::size_t> widths = Widths(columns, rows, width);
  std::string out;
  auto emit = [&](const std::vector<std::string>& cells) {
    std::vector<std::vector<std::string>> lines(columns.size());
    std::size_t height = 1;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // A row may have fewer cells than there are columns; the missing ones print as blanks.
      std::string cell = c < cells.size() ? cells[c] : std::string();
      lines[c] = columns[c].wrap ? Wrap(cell, widths[c]) : std::vector<std::string>{CutToWidth(cell, widths[c])};
      height = std::max(height, lines[c].size());
    }
    for (std::size_t l = 0; l < height; ++l) {
      std::string line;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) line += ' ';
        line += Pad(l < lines[c].size() ? lines[c][l] : std::string(), widths[c], columns[c].right);
      }
      out += TrimRight(line) + '\n';
    }
  };
  std::vector<std::string> headers;
  for (const TableColumn& c : columns) headers.push_back(c.header);
  // No width falls below its header's, so headers are neither cut nor broken.
  emit(headers);
  for (const auto& row : rows) emit(row);
  return out;
}

}  // namespace korvax
