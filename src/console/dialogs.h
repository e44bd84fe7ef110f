#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace korvax {

// The modal dialogs of the editor. Titles are exact, blanks included; "|" in
// a message starts a new line. A cancelled prompt returns its default.
std::string PromptText(Session& s, std::string_view title, std::string_view prompt,
                       std::string_view defaultText, std::size_t maxLength);
std::int32_t PromptNumber(Session& s, std::string_view title, std::string_view prompt,
                          std::int32_t defaultValue, std::int32_t minimum, std::int32_t maximum);
// The same prompts for a field's editor, which must tell an answer from a
// cancel: an answer, even the default again, is the operator's value for the
// field; a cancel leaves the field to whatever is on disk. None when
// cancelled.
std::optional<std::string> EnterText(Session& s, std::string_view title, std::string_view prompt,
                                     std::string_view defaultText, std::size_t maxLength);
std::optional<std::int32_t> EnterNumber(Session& s, std::string_view title, std::string_view prompt,
                                        std::int32_t defaultValue, std::int32_t minimum, std::int32_t maximum);
void ShowMessage(Session& s, std::string_view title, std::string_view text);
// A message that any key closes, for a word on the way into a command. The
// key is not lost: unless it is Enter or Escape, which only close the box, it
// is the next key read, the answer to whatever comes next.
void ShowNotice(Session& s, std::string_view title, std::string_view text);
// 1 for Yes; anything else means no.
std::uint8_t AskYesNo(Session& s, std::string_view title, std::string_view text);
// 1 for OK; anything else means cancel.
std::uint8_t AskOkCancel(Session& s, std::string_view title, std::string_view text);
void HideCursor(Session& s);

}  // namespace korvax
