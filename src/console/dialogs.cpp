/*
 * Puts the session's dialog boxes on its console through the toolkit, and records each one in the
 * session's dialog log when there is one. A box is logged before it is shown, so the log keeps the
 * order in which boxes came up. It holds what was asked or said, not what was answered.
 */
#include "console/dialogs.h"

#include "console/input.h"
#include "session/numbers.h"
#include "terminal/dialog_toolkit.h"

namespace korvax {
namespace {

// Title and text are copied, so an entry outlives the views passed in.
void Log(Session& s, const char* kind, std::string_view title, std::string_view text) {
  if (s.DialogLog) s.DialogLog->push_back({kind, std::string(title), std::string(text)});
}

}  // namespace

std::optional<std::string> EnterText(Session& s, std::string_view title, std::string_view prompt,
                                     std::string_view defaultText, std::size_t maxLength) {
  Log(s, "text", title, prompt);
  return toolkit::InputText(s.console, title, prompt, defaultText, maxLength);
}

std::optional<std::int32_t> EnterNumber(Session& s, std::string_view title, std::string_view prompt,
                                        std::int32_t defaultValue, std::int32_t minimum, std::int32_t maximum) {
  Log(s, "number", title, prompt);
  // The toolkit is given the console, not the session, so this callback is how its refusals reach
  // the log, after the entry of the number box itself.
  auto refused = [&s](std::string_view t, std::string_view text) { Log(s, "message", t, text); };
  return toolkit::InputNumber(s.console, title, prompt, defaultValue, minimum, maximum, ParseTypedNumber,
                              WholeNumberRangeText(minimum, maximum), refused);
}

std::string PromptText(Session& s, std::string_view title, std::string_view prompt,
                       std::string_view defaultText, std::size_t maxLength) {
  // The default stands in only for no answer; an empty text that was entered is returned as empty.
  // A caller that must tell the two apart needs EnterText.
  return EnterText(s, title, prompt, defaultText, maxLength).value_or(std::string(defaultText));
}

std::int32_t PromptNumber(Session& s, std::string_view title, std::string_view prompt,
                          std::int32_t defaultValue, std::int32_t minimum, std::int32_t maximum) {
  // The default is returned as it is, without a check against the bounds.
  return EnterNumber(s, title, prompt, defaultValue, minimum, maximum).value_or(defaultValue);
}

void ShowMessage(Session& s, std::string_view title, std::string_view text) {
  Log(s, "message", title, text);
  toolkit::Message(s.console, title, text);
}

void ShowNotice(Session& s, std::string_view title, std::string_view text) {
  Log(s, "message", title, text);
  const Key key = toolkit::Notice(s.console, title, text);
  // Enter and Escape only close the notice. Any other key goes back to the console, so that it is
  // not lost to whatever reads next.
  if (!key.IsChar(kEnter) && !key.IsChar(kEscape)) s.console.PushBack(key);
}

std::uint8_t AskYesNo(Session& s, std::string_view title, std::string_view text) {
  Log(s, "yesno", title, text);
  return toolkit::YesNo(s.console, title, text) ? 1 : 0;
}

std::uint8_t AskOkCancel(Session& s, std::string_view title, std::string_view text) {
  Log(s, "okcancel", title, text);
  return toolkit::OkCancel(s.console, title, text) ? 1 : 0;
}

void HideCursor(Session& s) { s.Screen().SetCursorVisible(false); }

}  // namespace korvax
