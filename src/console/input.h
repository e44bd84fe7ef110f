#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace korvax {

// The command keys of the main screen and of the Extended Info screen: "?"
// shows a screen's keys, "<" and ">" go to the first and the last player,
// and Escape leaves Extended Info.
inline constexpr std::string_view kMainScreenKeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ@$][*#?<>";
inline constexpr char kLeaveKey = '\x1B';
inline constexpr std::string_view kExtendedInfoKeys = "123456789AQ?\x1B";

// Waits for a key whose character, upper-cased, is in the allowed set.
// Keys without a character stand for one where it is allowed: Page Down and
// Page Up for "]" and "[", F1 for "?", Home and End for "<" and ">"; others
// are ignored.
char ReadChoice(Session& s, std::string_view allowed);
// The same, waiting for each key as `wait` says; whenever a wait ends
// without a key, whileIdle runs and says how to wait for the next.
char ReadChoice(Session& s, std::string_view allowed, KeyWait wait, const std::function<KeyWait()>& whileIdle);
// "[ PAUSE ]" from column 33 of the current row, then any one key.
void PauseKey(Session& s);

std::string NumberText(std::int32_t value);
// The decimal text with a comma between groups of three digits: 2,000,000,
// -500, -1,500. The screen, the command line and the change log all show
// numbers this way.
std::string GroupedNumber(std::int32_t value);
// What a number prompt says of an entry outside its range, and what the
// command line says of such a value: "Please enter a whole number from 0 to
// 32,000."
std::string WholeNumberRangeText(std::int32_t minimum, std::int32_t maximum);
// Tolerant reading: the longest leading part that converts, else 0.
std::int32_t ParseNumber(std::string_view text);
std::string RepeatChar(std::uint8_t count, char c);

}  // namespace korvax
