/*
 * Turns coded text into characters and attribute or cursor changes on the session's screen. Text
 * is first capped and, when the session has translation on, its back-quote codes become tilde
 * codes; a walk then sends visible characters to the screen and carries out the tilde codes. The
 * measuring walk uses the same preparation and the same code lengths, so centering counts just the
 * characters that a write would show.
 */
#include "console/codes.h"

#include "session/numbers.h"
#include "session/text.h"
#include "console/input.h"

namespace korvax {
namespace {

// What each back-quote color character becomes.
std::string_view GameCodeReplacement(char c) {
  // The first digit is 0 in each pair, so a game color also sets background 0 and ends blinking.
  // An empty result means the character is no color code.
  switch (c) {
    case '1': return "~C01";
    case '2': return "~C02";
    case '3': return "~C03";
    case '4': return "~C04";
    case '5': return "~C05";
    case '6': return "~C06";
    case '7': return "~C07";
    case '8': return "~C08";
    case '9': return "~C09";
    case '0': return "~C0A";
    case '!': return "~C0B";
    case '@': return "~C0C";
    case '#': return "~C0D";
    case '$': return "~C0E";
    case '%': return "~C0F";
    default: return {};
  }
}

// Length of the tilde code starting at `at` (the tilde itself included); 1
// when the tilde stands alone, before an unknown letter or at the end.
std::size_t TildeCodeLength(std::string_view text, std::size_t at) {
  // The length can reach past the end of the text: "~C1" at the end counts as 4, so the walks drop
  // the cut-off code whole. A length of 1 drops only the tilde, and the next character is shown.
  if (at + 1 >= text.size()) return 1;
  switch (UpperCaseChar(text[at + 1])) {
    case 'B':
    case 'F': return 3;
    case 'C':
    case 'X':
    case 'Y': return 4;
    case 'W':
    case 'Z': return 2;
    default: return 1;
  }
}

void CarryOutTildeCode(VirtualScreen& screen, std::string_view text, std::size_t at) {
  // A lone tilde at the end, or a code cut short by the end, does nothing.
  if (at + 1 >= text.size() || at + TildeCodeLength(text, at) > text.size()) return;
  switch (UpperCaseChar(text[at + 1])) {
    // Only eight backgrounds exist here, so ~BA gives 10 % 8 = 2; blinking is set through ~C
    // alone.
    case 'B': screen.SetBackground(HexDigitValue(text[at + 2]) % 8); break;
    case 'F': screen.SetForeground(HexDigitValue(text[at + 2])); break;
    case 'C': SetColorPair(screen, text[at + 2], text[at + 3]); break;
    case 'W': screen.ClearScreen(); break;
    case 'X': screen.MoveCursor(ParseNumber(text.substr(at + 2, 2)), screen.CursorRow()); break;
    case 'Y': screen.MoveCursor(screen.CursorColumn(), ParseNumber(text.substr(at + 2, 2))); break;
    case 'Z': screen.ClearToLineEnd(); break;
    default: break;
  }
}

// With translation off, back-quotes stay in the text as ordinary characters; the cap holds either
// way.
std::string PrepareText(const Session& s, std::string_view text) {
  return s.TranslationOn ? TranslateGameCodes(text) : std::string(text.substr(0, kMaxText));
}

}  // namespace

// Anything that is no hex digit counts as 0, so a malformed color code still sets a color.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// A background digit of 8 or more means blinking on the background 8 lower: '9' and 'E' give 0x80
// | 0x10 | 0x0E = 0x9E.
void SetColorPair(VirtualScreen& screen, char b, char f) {
  int background = HexDigitValue(b);
  int foreground = HexDigitValue(f);
  int blink = 0;
  if (background >= 8) {
    blink = 0x80;
    background -= 8;
  }
  screen.SetAttribute(static_cast<std::uint8_t>(blink | (background << 4) | foreground));
}

std::string TranslateGameCodes(std::string_view input) {
  std::string text(input.substr(0, kMaxText));
  std::size_t at = 0;
  // The search resumes at the same place after each change, since no replacement holds a
  // back-quote and an erased one may uncover another: "``1" becomes "`1", then "~C01".
  while ((at = text.find('`', at)) != std::string::npos) {
    if (at + 1 >= text.size()) {
      text.erase(at, 1);
      break;
    }
    char c = UpperCaseChar(text[at + 1]);
    std::string_view replacement = GameCodeReplacement(c);
    if (!replacement.empty()) {
      text.replace(at, 2, replacement);
      // Each replacement adds two characters, so a full text loses its end here. That may leave a
      // cut-off tilde code, which is skipped when the text is carried out.
      if (text.size() > kMaxText) text.resize(kMaxText);
    } else if (c == 'B') {
      text.erase(at, 2);
    } else {
      // Before an unknown character only the back-quote goes: "`x" becomes "x".
      text.erase(at, 1);
    }
  }
  return text;
}

std::string RenderCodes(Session& s, std::string_view input) {
  std::string text = PrepareText(s, input);
  // Tested after translation, so a text with only back-quote colors is carried out here too. Plain
  // text goes back for the caller to write.
  if (text.find('~') == std::string::npos) return text;
  VirtualScreen& screen = s.Screen();
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '~') {
      screen.WriteChar(static_cast<std::uint8_t>(text[at]));
      ++at;
      continue;
    }
    CarryOutTildeCode(screen, text, at);
    at += TildeCodeLength(text, at);
  }
  return {};
}

std::string StripCodes(const Session& s, std::string_view input) {
  std::string text = PrepareText(s, input);
  std::string visible;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '~') {
      visible.push_back(text[at]);
      ++at;
    } else {
      at += TildeCodeLength(text, at);
    }
  }
  return visible;
}

void WriteCodes(Session& s, std::string_view text) {
  // The rest is empty when the codes were carried out, so nothing is written twice.
  std::string rest = RenderCodes(s, text);
  s.Screen().Write(rest);
}

void WriteCodesLine(Session& s, std::string_view text) {
  WriteCodes(s, text);
  s.Screen().LineEnd();
}

void WriteCodesCentered(Session& s, std::string_view text) {
  // Codes take no room on the line, so only visible characters count: 10 of them start at column
  // 35, and 7 at column 37.
  int n = static_cast<int>(StripCodes(s, text).size());
  s.Screen().MoveCursor(40 - n / 2, s.Screen().CursorRow());
  WriteCodesLine(s, text);
}

void WriteCodesAt(Session& s, int column, int row, std::string_view text) {
  // Only the low byte of each position is used: 256 becomes 0.
  s.Screen().MoveCursor(column & 0xFF, row & 0xFF);
  WriteCodes(s, text);
}

void BlankLines(Session& s, std::uint8_t n) {
  for (int i = 0; i < n; ++i) s.Screen().LineEnd();
}

void WriteLiteral(Session& s, std::string_view bytes) { s.Screen().Write(bytes); }

}  // namespace korvax
