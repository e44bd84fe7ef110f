/*
 * Turns an operator's edit into a journalled, logged change and reports a refused one.
 * OperatorChange owns a change scope and hands it a callback that words the log line from the
 * writes made so far; Finish commits that scope, with a log line only if something changed. The
 * refusal functions work apart from the scope, on the session and its dialogs.
 */
#include "items/operator_change.h"


#include "codepage/cp437.h"
#include "console/codes.h"
#include "console/dialogs.h"
#include "console/input.h"
#include "items/change_words.h"
#include "playerdb/change_log.h"
#include "playerdb/record_access.h"
#include "session/text.h"

namespace korvax {

std::string ScreenText(std::string_view utf8) {
  const std::optional<std::u32string> text = DecodeUtf8(utf8);
  // Text that is not valid UTF-8 is passed on byte for byte; in valid text a character without a
  // CP437 code becomes '?'.
  if (!text) return std::string(utf8);
  std::string bytes;
  for (char32_t u : *text) bytes += static_cast<char>(UnicodeToCp437(u).value_or('?'));
  return bytes;
}

OperatorChange::OperatorChange(Session& s, std::string prefix, std::string description)
    : scope_(s, std::move(description), ChangeScope::Whole::AfterEachWrite), prefix_(std::move(prefix)) {
  // The callback keeps this and s by reference, so both must stay in place while the scope can
  // call it. Until LogAs names a player, the current player and its nickname are used.
  scope_.DescribeWith([this, &s](const JournalChange& writes) {
    const RecordNumber player = player_.value_or(s.CurrentIndex);
    return Text(s, writes, player, player_ ? name_ : s.CurrentPlayer.Text(field::Nickname));
  });
}

void OperatorChange::LogAs(RecordNumber player, std::string name) {
  player_ = player;
  name_ = std::move(name);
}

std::string OperatorChange::Text(const Session& s, const JournalChange& writes, RecordNumber player,
                                 const std::string& name) const {
  const std::string description = DescribeChange(s, writes, player, scope_.Words(), scope_.FieldsFollowWords());
  return LogText(s, prefix_, player, NameInChange(writes, player, name), description);
}

std::optional<std::uint32_t> OperatorChange::Finish(const Session& s, RecordNumber player, const std::string& name,
                                                    std::optional<std::int64_t> now) {
  const JournalChange& writes = scope_.Writes();
  // Without a real change the scope is still committed, but no log line is written and the caller
  // gets nullopt.
  if (!ChangesSomething(writes.entries)) {
    scope_.Commit();
    return std::nullopt;
  }
  return scope_.CommitLogged(Text(s, writes, player, name), now.value_or(ClockNow()));
}

std::string LogText(const Session& s, const std::string& prefix, RecordNumber player, const std::string& name,
                    const std::string& description) {
  // Prefix "Edit", player 3, name "Bob" and description "x" give "Edit: #3 Bob: x"; an empty
  // prefix drops its colon too.
  const std::string bytes = (prefix.empty() ? "" : prefix + ": ") + "#" + NumberText(player.Value()) + " " +
                            StripCodes(s, name) + ": " + description;
  return GlyphsUtf8(bytes);
}

void ShowRefusal(Session& s, const ChangeRefused& refusal) {
  std::string text = refusal.what();
  constexpr std::string_view kNothing = "; nothing was changed";
  // The ending is cut because the message adds its own "No changes made."; "disk full; nothing was
  // changed" shows as "Disk full.|No changes made."
  if (text.ends_with(kNothing)) text.resize(text.size() - kNothing.size());
  if (!text.empty()) text[0] = UpperCaseChar(text[0]);
  ShowMessage(s, " Change Refused: ", ScreenText(text) + ".|No changes made.");
}

void ShowRefusedChange(Session& s, const ChangeRefused& refusal) {
  ShowRefusal(s, refusal);
  RevertCurrentPlayer(s);
  RefreshCurrentPlayer(s);
}

}  // namespace korvax
