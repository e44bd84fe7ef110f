/*
 * Builds the key lists of the main screen and the extended info screen as one "|"-joined text each
 * and shows it in a message box; the main list is fixed text, while the other takes most lines
 * from the extended item tables, so those follow the tables.
 */
#include "editor/key_help.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/dialogs.h"
#include "editor/extended_info.h"
#include "session/text.h"

namespace korvax {
namespace {

// One line of a key list: the key, then what it does, in a column of its own.
std::string KeyLine(std::string_view keys, std::string_view does) {
  std::string line(keys);
  // Pads to 20 characters but keeps at least two blanks: "Z" gets 19, while the 19 characters of
  // "1-9, 0, A-P, R-W, @" grow to 21, so that text starts one column further right.
  line.resize(std::max<std::size_t>(line.size() + 2, 20), ' ');
  return line + std::string(does);
}

}  // namespace

Redraw ShowMainScreenKeys(Session& s) {
  ShowMessage(s, " Main Screen Keys ",
              Joined({
                  KeyLine("1-9, 0, A-P, R-W, @", "change the item behind the key"),
                  KeyLine("Z", "Married To"),
                  KeyLine("X", "Delete Player"),
                  KeyLine("Y", "Search By Name"),
                  KeyLine("$", "Extended Info"),
                  KeyLine("*", "New Day For Player"),
                  KeyLine("#", "\"Clean Slate\" Player Reset"),
                  KeyLine("] or Page Down", "Advance One"),
                  KeyLine("[ or Page Up", "Back Up One"),
                  KeyLine("Home or <", "the first player"),
                  KeyLine("End or >", "the last player"),
                  KeyLine("? or F1", "these keys"),
                  KeyLine("Q", "quit and save"),
              },
                     "|"));
  // Tells RunCommand to repaint nothing, as no player data changed here.
  return Redraw::Nothing;
}

void ShowExtendedInfoKeys(Session& s) {
  std::vector<std::pair<char, std::string>> items;
  for (const ExtendedFlagItem& item : kExtendedFlagItems) items.emplace_back(item.key, std::string(item.label));
  for (const ExtendedNumberItem& item : kExtendedNumberItems) items.emplace_back(item.key, std::string(item.label));
  // Pairs compare by key first, so flag and number items mix in character order, digits before
  // letters.
  std::sort(items.begin(), items.end());
  std::vector<std::string> lines;
  for (const auto& [key, label] : items) lines.push_back(KeyLine(std::string(1, key), label));
  // Added after the sort, so these four keep this order at the end; they come from no table and
  // must be kept in step by hand.
  lines.push_back(KeyLine("9", "Toggle High Spirits/Weird Event ON/OFF."));
  lines.push_back(KeyLine("A", "Repair Negative/Above-Range LORD stats."));
  lines.push_back(KeyLine("? or F1", "these keys"));
  lines.push_back(KeyLine("Q or Esc", "Save and Exit"));
  ShowMessage(s, " Extended Info Keys ", Joined(lines, "|"));
}

}  // namespace korvax
