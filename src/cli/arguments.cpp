#include <string>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "session/numbers.h"

namespace korvax {
namespace {

// Nine digits at most: every number the commands take fits, and so does
// the parse.
constexpr std::size_t kMostDigits = 9;

// "0", or digits without a leading zero: one spelling for each number, so
// that `undo 017` cannot be taken for change 17 by accident.
std::optional<std::uint32_t> PlainDecimal(const std::string& text) {
  if (text.size() > kMostDigits || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  return ParseDecimal<std::uint32_t>(text);
}

}  // namespace

std::size_t RecordArgument(const std::string& text) {
  const std::optional<std::uint32_t> n = PlainDecimal(text);
  if (!n) throw UsageError("not a record number: " + text + " (0, 1, 2, ... as korvax list shows)");
  return *n;
}

std::uint32_t PositiveArgument(const std::string& text, const std::string& what) {
  const std::optional<std::uint32_t> n = PlainDecimal(text);
  if (!n || *n == 0) throw UsageError("not a " + what + ": " + text + " (1, 2, 3, ...)");
  return *n;
}

}  // namespace korvax
