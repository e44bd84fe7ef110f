/*
 * Closes an operator's command: Finish has the writes gathered by the scope worded by
 * DescribeChange and LogText, keeps them as a logged change and then commits the scope. A command
 * that changed nothing gets no log entry and no ID, but its scope is committed all the same.
 */
#include "editor/operator_change.h"

#include <chrono>

#include "console/codes.h"
#include "console/input.h"
#include "editor/change_words.h"
#include "platform/cp437.h"
#include "playerdb/change_log.h"

namespace korvax {
namespace {

// Whether the writes changed anything: a record written as it was is no change.
bool ChangesSomething(const JournalChange& writes) {
  for (const JournalEntry& e : writes.entries) {
    // An entry of any other kind than Record counts as a change, even with equal bytes.
    if (e.kind != JournalEntry::Kind::Record || e.before != e.bytes) return true;
  }
  return false;
}

std::int64_t ClockNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

OperatorChange::OperatorChange(std::string prefix, std::string description)
    : scope_(std::move(description), ChangeScope::Journal::BeyondOneRecord), prefix_(std::move(prefix)) {}

std::optional<std::uint32_t> OperatorChange::Finish(const Session& s, RecordNumber player, const std::string& name,
                                                    std::optional<std::int64_t> now) {
  std::optional<std::uint32_t> id;
  const JournalChange& writes = scope_.Writes();
  if (ChangesSomething(writes)) {
    const std::string description =
        DescribeChange(s, writes, player, scope_.Words(), scope_.FieldsFollowWords());
    const std::string text = LogText(s, prefix_, player, NameInChange(writes, player, name), description);
    id = KeepChange(writes, text, now.value_or(ClockNow()));
  }
  scope_.Commit();
  return id;
}

std::string LogText(const Session& s, const std::string& prefix, RecordNumber player, const std::string& name,
                    const std::string& description) {
  // Prefix "undo of 17" and player 3 give "undo of 17: #3 Vantrel: Gems 5 -> 10"; an empty prefix
  // drops its colon too.
  const std::string bytes = (prefix.empty() ? "" : prefix + ": ") + "#" + NumberText(player) + " " +
                            StripCodes(s, name) + ": " + description;
  return GlyphsUtf8(bytes);
}

}  // namespace korvax
