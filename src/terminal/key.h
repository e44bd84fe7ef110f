#pragma once

#include <cstdint>

namespace korvax {

// One key press as the program sees it. Typed characters arrive as CP437
// bytes (Enter is 13, Escape 27, Backspace 8, Tab 9, Ctrl-U 21); keys that
// produce no character arrive with their own kind, never as a letter. A
// function key carries its number (1 for F1), 0 when it is not known.
enum class KeyKind : std::uint8_t {
  Character,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  Function,
  Other,
};

struct Key {
  KeyKind kind = KeyKind::Character;
  std::uint8_t ch = 0;

  static constexpr Key Char(std::uint8_t c) { return Key{KeyKind::Character, c}; }
  static constexpr Key Special(KeyKind k) { return Key{k, 0}; }
  static constexpr Key FunctionKey(std::uint8_t n) { return Key{KeyKind::Function, n}; }
  constexpr bool IsChar() const { return kind == KeyKind::Character; }
  constexpr bool IsChar(std::uint8_t c) const { return IsChar() && ch == c; }
  constexpr bool IsFunction(std::uint8_t n) const { return kind == KeyKind::Function && ch == n; }
};

inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kCtrlU = 21;

}  // namespace korvax
