#include "items/change_words.h"

#include <algorithm>
#include <optional>

#include "console/codes.h"
#include "console/input.h"
#include "items/extended_items.h"
#include "items/field_display.h"
#include "items/main_items.h"
#include "playerdb/change_images.h"
#include "session/text.h"

namespace korvax {
namespace {

using Kind = JournalEntry::Kind;

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The player an NPC marriage file names, or none for no file.
std::optional<std::int32_t> NamedPlayer(const std::optional<std::string>& content) {
  if (!content) return std::nullopt;
  const std::optional<RecordNumber> value = ParseNpcFileWord(*content).value;
  if (!value) return std::nullopt;
  return value->Value();
}

// The label without its codes, the colon and the dollar behind it.
std::string CleanLabel(std::string_view coded) {
  std::string text;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] == '`') {
      ++i;
    } else {
      text += coded[i];
    }
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '$')) text.pop_back();
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A party of a marriage: a player by the number a record names it by, or a
// character by name.
struct Party {
  std::int32_t record = 0;
  std::string character;
  bool operator==(const Party&) const = default;
};

// One marriage or divorce the change made, between two parties.
struct MarriageEvent {
  bool wedding;
  Party a;
  Party b;
  bool Involves(const Party& p) const { return a == p || b == p; }
  const Party& Other(const Party& p) const { return a == p ? b : a; }
  bool SameAs(const MarriageEvent& e) const {
    return wedding == e.wedding && ((a == e.a && b == e.b) || (a == e.b && b == e.a));
  }
};

// Every marriage and divorce the records and NPC files of the change show,
// each once, in the order of the writes: a record's MarriedTo that moved
// ends the marriage it named and begins the one it names; a character's
// file that moved does the same for the player it named.
std::vector<MarriageEvent> MarriageEvents(const std::vector<RecordImages>& records,
                                          const std::vector<FileImages>& files) {
  std::vector<MarriageEvent> events;
  auto add = [&](const MarriageEvent& e) {
    for (const MarriageEvent& seen : events) {
      if (seen.SameAs(e)) return;
    }
    events.push_back(e);
  };
  for (const RecordImages& r : records) {
    const std::int32_t was = r.before.Get(field::MarriedTo);
    const std::int32_t now = r.after.Get(field::MarriedTo);
    if (was == now) continue;
    const Party self{static_cast<std::int32_t>(r.record), {}};
    if (was != kNobody.Value()) add({false, self, {was, {}}});
    if (now != kNobody.Value()) add({true, self, {now, {}}});
  }
  for (const FileImages& f : files) {
    const Character* character = CharacterOfFile(FileName(f.path));
    if (!character) continue;
    const std::optional<std::int32_t> was = NamedPlayer(f.before);
    const std::optional<std::int32_t> now = NamedPlayer(f.after);
    if (was == now) continue;
    if (was) add({false, {*was, {}}, {0, std::string(character->name)}});
    if (now) add({true, {*now, {}}, {0, std::string(character->name)}});
  }
  return events;
}

// Names parties as a line of the log does: a player "Bob (#1)" where the
// line first names it and "Bob" after that, from the record's image in the
// change (as it was before the change, or after it for a new spouse), or
// "#1" when the change holds no image of that record.
class PartyNames {
 public:
  PartyNames(const Session& s, const std::vector<RecordImages>& records, RecordNumber player)
      : s_(s), records_(records), named_{player.Value()} {}

  std::string operator()(const Party& p, bool after) {
    if (!p.character.empty()) return p.character;
    const RecordImages* image = nullptr;
    for (const RecordImages& r : records_) {
      if (static_cast<std::int32_t>(r.record) == p.record) image = &r;
    }
    const std::string number = "#" + NumberText(p.record);
    if (!image) return number;
    const std::string name = StripCodes(s_, (after ? image->after : image->before).Text(field::Nickname));
    if (std::find(named_.begin(), named_.end(), p.record) != named_.end()) return name;
    named_.push_back(p.record);
    return name + " (" + number + ")";
  }

 private:
  const Session& s_;
  const std::vector<RecordImages>& records_;
  std::vector<std::int32_t> named_;
};

// What the events did to one party, divorces first: "divorced from Bea
// (#1), married to Violet".
std::string WhatBefell(const std::vector<MarriageEvent>& events, const Party& who, PartyNames& name) {
  std::vector<std::string> words;
  for (bool wedding : {false, true}) {
    for (const MarriageEvent& e : events) {
      if (e.wedding != wedding || !e.Involves(who)) continue;
      words.push_back(std::string(wedding ? "married to " : "divorced from ") + name(e.Other(who), wedding));
    }
  }
  return Joined(words, ", ");
}

// Every party of every marriage and divorce of the change: the player's own
// first, then each other party that has one left, by the first event it
// leads: "married to Olga (#0); Olga divorced from Violet".
std::string MarriageWords(const Session& s, const std::vector<RecordImages>& records,
                          const std::vector<FileImages>& files, RecordNumber player) {
  std::vector<MarriageEvent> events = MarriageEvents(records, files);
  PartyNames name(s, records, player);
  const Party self{player.Value(), {}};
  std::vector<std::string> parts;
  const std::string own = WhatBefell(events, self, name);
  if (!own.empty()) parts.push_back(own);
  std::erase_if(events, [&](const MarriageEvent& e) { return e.Involves(self); });
  while (!events.empty()) {
    const Party subject = events.front().a;
    const std::string who = name(subject, false);
    parts.push_back(who + " " + WhatBefell(events, subject, name));
    std::erase_if(events, [&](const MarriageEvent& e) { return e.Involves(subject); });
  }
  return Joined(parts, "; ");
}

}  // namespace

std::string FieldLabel(const RecordField& f, const PlayerRecord& p) {
  if (const MainItem* item = MainItemOfField(f)) {
    const bool bard = item->key == 'H' && p.Get(field::SexOfPlayer) == kFemale;
    return CleanLabel(bard ? kSeenBardLabel : item->label);
  }
  if (const auto* flag = ExtendedItemOfField(kExtendedFlagItems, f)) return std::string(flag->label);
  if (const auto* number = ExtendedItemOfField(kExtendedNumberItems, f)) return std::string(number->label);
  return std::string(f.name);
}

std::string FieldValueText(const Session& s, const RecordField& f, const PlayerRecord& p) {
  if (f.IsText()) return Quoted(p.Text(f.text));
  if (const MainItem* item = MainItemOfField(f)) {
    const std::string shown = item->shown == Shown::MarriedTo ? "" : TrimRight(StripCodes(s, ItemValueText(*item, p)));
    if (!shown.empty()) return shown;
  }
  if (const auto* flag = ExtendedItemOfField(kExtendedFlagItems, f)) return ShownAsYes(p, *flag) ? "Yes" : "No";
  if (ExtendedItemOfField(kExtendedNumberItems, f)) return GroupedNumber(p.Get(f.number));
  return NumberText(p.Get(f.number));
}

std::vector<std::string> FieldChanges(const Session& s, const PlayerRecord& before, const PlayerRecord& after) {
  std::vector<std::string> changes;
  for (const RecordUnit& u : DifferingUnits(before, after)) {
    if (!u.field) {
      changes.push_back("byte " + NumberText(static_cast<std::int32_t>(u.offset)) + " " +
                        NumberText(before.Raw()[u.offset]) + " -> " + NumberText(after.Raw()[u.offset]));
      continue;
    }
    changes.push_back(FieldLabel(*u.field, after) + " " + FieldValueText(s, *u.field, before) + " -> " +
                      FieldValueText(s, *u.field, after));
  }
  return changes;
}

std::string DescribeChange(const Session& s, const JournalChange& writes, RecordNumber player,
                           const std::string& words, bool fieldsFollow) {
  const std::vector<RecordImages> records = RecordImagesOf(writes);
  const std::vector<FileImages> files = FileImagesOf(writes);
  std::vector<std::string> own;
  std::vector<std::string> others;
  for (const RecordImages& r : records) {
    const std::vector<std::string> changes = FieldChanges(s, r.before, r.after);
    if (r.record == player.Value()) {
      own = changes;
    } else if (!changes.empty()) {
      PartyNames name(s, records, player);
      others.push_back(name({static_cast<std::int32_t>(r.record), {}}, false) + ": " + Joined(changes, "; "));
    }
  }
  if (!words.empty()) return fieldsFollow && !own.empty() ? words + ": " + Joined(own, "; ") : words;
  const std::string marriage = MarriageWords(s, records, files, player);
  if (!marriage.empty()) return marriage;
  own.insert(own.end(), others.begin(), others.end());
  for (const FileImages& f : files) {
    if (f.before != f.after) own.push_back(FileName(f.path) + (f.after ? " created" : " deleted"));
  }
  return Joined(own, "; ");
}

std::string NameInChange(const JournalChange& writes, RecordNumber player, const std::string& otherwise) {
  for (const JournalEntry& e : writes.entries) {
    if (e.kind != Kind::Record || e.record != player.Value() || !e.before) continue;
    return RecordImage(*e.before).Text(field::Nickname);
  }
  return otherwise;
}

}  // namespace korvax
