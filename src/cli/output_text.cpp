#include "cli/output_text.h"

#include <ostream>

#include "codepage/cp437.h"

namespace korvax {
namespace {

constexpr std::uint8_t kDel = 0x7F;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (char c : utf8) width += IsContinuation(c) ? 0 : 1;
  return width;
}

std::string CutToWidth(std::string_view utf8, std::size_t width) {
  if (DisplayWidth(utf8) <= width) return std::string(utf8);
  if (width == 0) return {};
  std::string out;
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (!IsContinuation(utf8[i]) && ++columns == width) break;
    out += utf8[i];
  }
  return out + Utf8(U'\u2026');
}

nlohmann::ordered_json JsonDocument() { return {{"format", kJsonFormat}}; }

void WriteJson(std::ostream& out, const nlohmann::ordered_json& document) {
  // The writer escapes the control characters below 0x20 but not DEL; a raw
  // DEL byte can only stand inside a string, where its escape means the same.
  std::string text = document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::string escaped;
  for (char c : text) {
    if (static_cast<std::uint8_t>(c) == kDel) {
      escaped += "\\u007f";
    } else {
      escaped += c;
    }
  }
  out << escaped << '\n';
}

}  // namespace korvax
