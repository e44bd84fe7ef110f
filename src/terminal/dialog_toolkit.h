#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/console.h"

namespace korvax::toolkit {

// Modal boxes drawn on the virtual screen. Each box shows its title exactly
// on its top border, each "|"-separated line of its text on a row of its own
// (word-wrapped when wider than the box), and its buttons; it gives back the
// screen cells it covered when it closes.
//
// Keys: Enter takes the focused button (OK or Yes at first); Escape is
// Cancel or No; Y and N answer a Yes/No box; Tab, Left and Right move between
// buttons. In an input line the default is pre-filled and selected, with the
// cursor at its end: the first character typed replaces it, Backspace or
// Delete clears it, and Home, End, Left and Right drop the selection and move
// in the text, where Backspace and Delete then erase one character. Ctrl-U
// clears the line. The line takes at most maxLength characters.

// The edited text, or nullopt when cancelled.
std::optional<std::string> InputText(Console& console, std::string_view title,
                                     std::string_view prompt, std::string_view defaultText,
                                     std::size_t maxLength);
// Told of each message box that a prompt opens on its own.
using MessageObserver = std::function<void(std::string_view title, std::string_view text)>;

// How the caller reads the number typed: its value, or none for an entry
// that is no number.
using NumberReading = std::optional<std::int32_t> (*)(std::string_view typed);

// A whole number within minimum..maximum, or nullopt when cancelled. An
// entry that read finds no number in, or one out of range, is refused with
// the refusal text (which names the range), and the box stays open with the
// entry kept.
std::optional<std::int32_t> InputNumber(Console& console, std::string_view title,
                                        std::string_view prompt, std::int32_t defaultValue,
                                        std::int32_t minimum, std::int32_t maximum, NumberReading read,
                                        std::string_view refusal, const MessageObserver& onRefusal = {});
void Message(Console& console, std::string_view title, std::string_view text);
// A message box that any key closes; gives back that key.
Key Notice(Console& console, std::string_view title, std::string_view text);
// True for Yes / OK.
bool YesNo(Console& console, std::string_view title, std::string_view text);
bool OkCancel(Console& console, std::string_view title, std::string_view text);

}  // namespace korvax::toolkit
