#include "playerdb/configuration.h"

#include "playerdb/game_files.h"
#include "session/text.h"

namespace korvax {
namespace {

constexpr std::size_t kMaxGamePath = 80;

// The first line of a configuration file, without its line end.
std::string FirstLine(const std::string& head) {
  std::size_t end = head.find_first_of("\r\n\x1A");
  return head.substr(0, end);
}

}  // namespace

std::string ReadConfiguredLine() {
  // Enough for the 80 characters that count, and for a line end behind them.
  std::string head = ReadFileHead(kConfigFile, 4096);
  return FirstLine(head).substr(0, kMaxGamePath);
}

std::string GamePathOfLine(std::string_view line) {
  // A directory named in the host's own UTF-8 spelling is used as it stands.
  return IsHostSpelledDirectory(line) ? std::string(line) : UpperCase(line);
}

std::string ReadConfiguredGamePath() { return GamePathOfLine(ReadConfiguredLine()); }

}  // namespace korvax
