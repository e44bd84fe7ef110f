/*
 * Turns the value of a FIELD=VALUE into a checked write on a record in memory. RuleOf looks the
 * field up in the main screen's item table, then in those of Extended Info, and reduces what it
 * finds to a Rule. SetField parses the value by the kind of that Rule and writes to the record
 * only once the parse has succeeded. Takes puts the same Rule into words for refusals and for
 * SettableFieldRows, so the listing and the checks rest on one lookup.
 */
#include "cli/field_setting.h"

#include <cstdint>

#include "cli/field_values.h"
#include "cli/output_text.h"
#include "codepage/cp437.h"
#include "console/input.h"
#include "items/extended_items.h"
#include "items/main_items.h"
#include "session/numbers.h"
#include "session/text.h"

namespace korvax {
namespace {

enum class RuleKind : std::uint8_t { Number, Text, Flag, Sex, SkillClass, Death, Refused };

// The defaults carry meaning: an empty Rule refuses the field, and a kind that gives no onValue
// uses kFlagYes. The range is read only for Number.
struct Rule {
  RuleKind kind = RuleKind::Refused;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t onValue = kFlagYes;
};

Rule RuleOf(const RecordField& f) {
  if (const MainItem* shown = MainItemOfField(f)) {
    const MainItem& item = *shown;
    switch (item.editor) {
      case EditorKind::Number: return {RuleKind::Number, item.minimum, item.maximum};
      case EditorKind::Text: return {RuleKind::Text};
      case EditorKind::Toggle:
        // The sex field is a toggle like the flags, so only its offset tells it apart; it needs
        // its own kind to take "male" and "female" as words.
        return {f.number.offset == field::SexOfPlayer.offset ? RuleKind::Sex : RuleKind::Flag};
      case EditorKind::Cycle: return {RuleKind::SkillClass};
      case EditorKind::Death: return {RuleKind::Death};
      case EditorKind::None: return {RuleKind::Refused};
    }
  }
  // An Extended Info flag brings its own on value, which need not be kFlagYes; the two zeros only
  // fill the unused range before it.
  if (const ExtendedFlagItem* flag = ExtendedItemOfField(kExtendedFlagItems, f)) {
    return {RuleKind::Flag, 0, 0, flag->onValue};
  }
  if (ExtendedItemOfField(kExtendedNumberItems, f)) return {RuleKind::Number, 0, kStatLimit};
  // A field found in none of the tables gets the default Rule and is refused.
  return {};
}

// The value the words or numbers give: yes (or its first letter) is
// onValue, no is 0; the two numbers stand for themselves.
std::optional<std::int32_t> FlagValue(std::string_view value, std::int32_t onValue, std::string_view yes,
                                      std::string_view no) {
  const std::string word = UpperCase(value);
  // Case does not matter, and the first letter is enough: with "female" and "male", "F" gives
  // onValue and "m" gives 0.
  if (word == UpperCase(yes) || word == UpperCase(yes.substr(0, 1))) return onValue;
  if (word == UpperCase(no) || word == UpperCase(no.substr(0, 1))) return 0;
  std::optional<std::int32_t> number = ParseDecimal<std::int32_t>(value, PlusSign::Allowed);
  // A number must be one of the two values exactly: with an onValue of 5, "5" and "0" pass, while
  // "1" is refused rather than read as yes.
  if (number && (*number == onValue || *number == 0)) return number;
  return std::nullopt;
}

// Decodes UTF-8 into code page bytes as the screen's input line takes them:
// no control characters, nothing outside the code page.
std::optional<std::string> TypedText(std::string_view utf8, std::string& why) {
  std::optional<std::u32string> text = DecodeUtf8(utf8);
  if (!text) {
    why = "is not UTF-8 text";
    return std::nullopt;
  }
  std::string bytes;
  for (char32_t u : *text) {
    std::optional<std::uint8_t> byte = TypedCharToCp437(u);
    // The byte is tested after the conversion too, so a character that maps into the control range
    // is refused just like one the code page lacks.
    if (!byte || *byte < 0x20 || *byte == 0x7F) {
      why = "holds a character the screen cannot type (" +
            (u < 0x20 || u == 0x7F ? std::string("a control character") : "\"" + Utf8(u) + "\"") + ")";
      return std::nullopt;
    }
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

std::string RangeText(const Rule& r) { return WholeNumberRangeText(r.minimum, r.maximum); }

std::string Takes(const RecordField& f, const Rule& r) {
  switch (r.kind) {
    case RuleKind::Number: return "a whole number from " + GroupedNumber(r.minimum) + " to " + GroupedNumber(r.maximum);
    case RuleKind::Text: return "text of up to " + NumberText(f.text.maxLength) + " characters";
    case RuleKind::Flag: return "yes or no (" + NumberText(r.onValue) + " or 0)";
    case RuleKind::Sex: return "male or female (0 or 5)";
    case RuleKind::SkillClass: return "1 (Death Knight), 2 (Mystical) or 3 (Thieving)";
    case RuleKind::Death: return "yes or no (5 or 0); hit points follow as on the screen";
    case RuleKind::Refused: break;
  }
  // The offset is compared only for number fields, so a text field cannot be taken for MarriedTo.
  if (!f.IsText() && f.number.offset == field::MarriedTo.offset) {
    return "nothing: changes only through the screen's Married To command (Z)";
  }
  return "nothing: the screen does not change it";
}

}  // namespace

std::optional<std::string> SetField(PlayerRecord& p, const RecordField& f, std::string_view value) {
  const Rule rule = RuleOf(f);
  const std::string refused = std::string(f.name) + "=" + std::string(value) + ": ";
  switch (rule.kind) {
    case RuleKind::Number: {
      std::optional<std::int32_t> n = ParseDecimal<std::int32_t>(value, PlusSign::Allowed);
      // Both ends of the range are allowed. A value that does not parse gets the same refusal as
      // one out of range.
      if (!n || *n < rule.minimum || *n > rule.maximum) return refused + RangeText(rule);
      p.Set(f.number, *n);
      return std::nullopt;
    }
    case RuleKind::Text: {
      std::string why;
      std::optional<std::string> bytes = TypedText(value, why);
      // Unlike the other refusals this one leaves the value out, since it may hold control
      // characters or bytes that are not UTF-8.
      if (!bytes) return std::string(f.name) + ": the text " + why + ".";
      p.SetText(f.text, *bytes);
      return std::nullopt;
    }
    case RuleKind::Flag:
    case RuleKind::Sex: {
      bool sex = rule.kind == RuleKind::Sex;
      std::optional<std::int32_t> v = FlagValue(value, rule.onValue, sex ? "female" : "yes", sex ? "male" : "no");
      if (!v) return refused + "takes " + Takes(f, rule) + ".";
      p.Set(f.number, *v);
      return std::nullopt;
    }
    case RuleKind::SkillClass: {
      std::optional<std::int32_t> n = ParseDecimal<std::int32_t>(value, PlusSign::Allowed);
      if (!n || *n < 1 || *n > 3) return refused + "takes " + Takes(f, rule) + ".";
      p.Set(f.number, *n);
      return std::nullopt;
    }
    case RuleKind::Death: {
      std::optional<std::int32_t> v = FlagValue(value, kFlagYes, "yes", "no");
      if (!v) return refused + "takes " + Takes(f, rule) + ".";
      // Only kFlagYes counts as dead. ToggleDeath flips the state, so it runs only when the wanted
      // state differs from the present one; calling it for "yes" on a dead player would do the
      // opposite.
      const bool dead = p.Get(f.number) == kFlagYes;
      if ((*v == kFlagYes) != dead) {
        ToggleDeath(p);
      } else {
        // The state already matches, so hit points stay as they are. The write still matters for
        // an odd stored value: a 3 counts as alive, and "no" turns it into 0 without a toggle.
        p.Set(f.number, *v);
      }
      return std::nullopt;
    }
    case RuleKind::Refused: break;
  }
  // Only refused fields get here, whatever the value was; Takes then begins with "nothing:" and
  // gives the reason.
  return std::string(f.name) + " takes " + Takes(f, rule) + ".";
}

std::vector<std::vector<std::string>> SettableFieldRows() {
  std::vector<std::vector<std::string>> rows;
  for (const RecordField& f : kRecordFields) rows.push_back({std::string(f.name), ScreenPlace(f), Takes(f, RuleOf(f))});
  return rows;
}

}  // namespace korvax
