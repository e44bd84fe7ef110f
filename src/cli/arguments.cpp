#include <string>

#include "cli/cli_session.h"
#include "cli/commands.h"

namespace korvax {
namespace {

// Nine digits at most: every number the commands take fits, and so does
// the parse.
constexpr std::size_t kMostDigits = 9;

// "0", or digits without a leading zero: one spelling for each number, so
// that `undo 017` cannot be taken for change 17 by accident.
bool IsPlainDecimal(const std::string& text) {
  return !text.empty() && text.size() <= kMostDigits && text.find_first_not_of("0123456789") == std::string::npos &&
         (text == "0" || text.front() != '0');
}

}  // namespace

std::size_t RecordArgument(const std::string& text) {
  if (!IsPlainDecimal(text)) throw UsageError("not a record number: " + text + " (0, 1, 2, ... as korvax list shows)");
  return std::stoul(text);
}

std::uint32_t PositiveArgument(const std::string& text, const std::string& what) {
  if (!IsPlainDecimal(text) || text == "0") throw UsageError("not a " + what + ": " + text + " (1, 2, 3, ...)");
  return static_cast<std::uint32_t>(std::stoul(text));
}

}  // namespace korvax
