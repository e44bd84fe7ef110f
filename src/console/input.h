#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace korvax {

// The command keys of the main screen and of the Extended Info screen.
inline constexpr std::string_view kMainScreenKeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ@$][*#";
inline constexpr std::string_view kExtendedInfoKeys = "123456789AQ";

// Waits for a key whose character, upper-cased, is in the allowed set.
// Page Down and Page Up stand for "]" and "[" where those are allowed; other
// keys without a character are ignored.
char ReadChoice(Session& s, std::string_view allowed);
// The same, waiting for each key as `wait` says; whenever a wait ends
// without a key, whileIdle runs and says how to wait for the next.
char ReadChoice(Session& s, std::string_view allowed, KeyWait wait, const std::function<KeyWait()>& whileIdle);
// "[ PAUSE ]" from column 33 of the current row, then any one key.
void PauseKey(Session& s);

std::string NumberText(std::int32_t value);
// A comma after every character that a positive multiple of three characters
// follows; the minus sign counts as a character.
std::string GroupedNumber(std::int32_t value);
// Tolerant reading: the longest leading part that converts, else 0.
std::int32_t ParseNumber(std::string_view text);
std::string RepeatChar(std::uint8_t count, char c);

}  // namespace korvax
