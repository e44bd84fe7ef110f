/*
 * Puts a journalled change into words for the log. DescribeChange takes the record and file images
 * out of the change and settles on one of three forms: the words given by the commands, the
 * player's marriages and divorces, or a list of changed fields and files. The field list comes
 * from FieldChanges, which pairs FieldLabel with FieldValueText for the record before and after.
 * Nothing is read from the game files here: names and values come from the images in the change,
 * so an old change reads the same after the players have moved on.
 */
#include "editor/change_words.h"

#include <algorithm>
#include <optional>

#include "console/codes.h"
#include "console/input.h"
#include "editor/extended_info.h"
#include "editor/field_display.h"
#include "editor/main_items.h"
#include "marriage/npc_files.h"
#include "playerdb/change_images.h"
#include "session/text.h"

namespace korvax {
namespace {

using Kind = JournalEntry::Kind;

// Cuts at the last backslash, slash or colon, so a drive without a directory works too:
// "C:MARBARD.DAT" gives "MARBARD.DAT".
std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The character whose marriage file this is, or none.
std::optional<std::string> CharacterOfFile(const std::string& path) {
  const std::string name = UpperCase(FileName(path));
  if (name == "MARRAGE.DAT") return "Violet";
  if (name == "MARBARD.DAT") return "Seth Able";
  return std::nullopt;
}

// A file that did not exist on that side of the change has no content and so names nobody;
// creating or deleting a marriage file thus counts as a wedding or a divorce.
bool NamesPlayer(const std::optional<std::string>& content, RecordNumber player) {
  return content && ParseNpcFileWord(*content).value == player;
}

std::string Join(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : std::string(between)) + p;
  return text;
}

// The label without its codes, the colon and the dollar behind it.
std::string CleanLabel(std::string_view coded) {
  // A backquote takes the character behind it along, and one at the very end simply ends the loop.
  // For example "`0Gems  : " loses its code, then the blanks and the colon from the back, and
  // leaves "Gems".
  std::string text;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] == '`') {
      ++i;
    } else {
      text += coded[i];
    }
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '$')) text.pop_back();
  // For a text that is empty by now the search gives npos, which substr would answer with an
  // exception; the smaller of the two is then the size, 0, and the result is empty.
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

template <typename Item, std::size_t N>
const Item* ExtendedItemOf(const std::array<Item, N>& items, const RecordField& f) {
  // The match below is by the offset of the number, which says nothing about a text field, so
  // texts are turned away first.
  if (f.IsText()) return nullptr;
  for (const Item& item : items) {
    if (item.field.offset == f.number.offset) return &item;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// "Bob (#1)", from the record's image in the change, or "#1" without one.
std::string PlayerNamed(const Session& s, const std::vector<RecordImages>& records, std::int32_t n, bool after) {
  for (const RecordImages& r : records) {
    if (static_cast<std::int32_t>(r.record) != n) continue;
    return StripCodes(s, (after ? r.after : r.before).Text(field::Nickname)) + " (#" + NumberText(n) + ")";
  }
  return "#" + NumberText(n);
}

// Looks in two places, since a marriage to another player is a number in the record and one to
// Violet or Seth Able is a word in a file. Each is compared before and after, so a change that
// leaves the spouse alone gives an empty list.
std::vector<std::string> MarriageWords(const Session& s, const std::vector<RecordImages>& records,
                                       const std::vector<FileImages>& files, RecordNumber player) {
  std::vector<std::string> divorces;
  std::vector<std::string> weddings;
  for (const RecordImages& r : records) {
    if (r.record != player) continue;
    const std::int32_t was = r.before.Get(field::MarriedTo);
    const std::int32_t now = r.after.Get(field::MarriedTo);
    // Leaves only the loop over the records; the marriage files below are still looked at.
    if (was == now) break;
    // Record 0 is a player like any other, so only a negative number means no spouse. The one left
    // is named from the image before the change, the one married from the image after it.
    if (was >= 0) divorces.push_back("divorced from " + PlayerNamed(s, records, was, false));
    if (now >= 0) weddings.push_back("married to " + PlayerNamed(s, records, now, true));
  }
  for (const FileImages& f : files) {
    const std::optional<std::string> character = CharacterOfFile(f.path);
    if (!character) continue;
    const bool was = NamesPlayer(f.before, player);
    const bool now = NamesPlayer(f.after, player);
    if (was && !now) divorces.push_back("divorced from " + *character);
    if (now && !was) weddings.push_back("married to " + *character);
  }
  // Divorces go first, so a change of spouse reads in the order it happens: "divorced from Violet,
  // married to Bob (#1)".
  divorces.insert(divorces.end(), weddings.begin(), weddings.end());
  return divorces;
}

}  // namespace

std::string FieldLabel(const RecordField& f, const PlayerRecord& p) {
  if (const MainItem* item = MainItemOfField(f)) {
    const bool bard = item->key == 'H' && p.Get(field::SexOfPlayer) == kFemale;
    return CleanLabel(bard ? kSeenBardLabel : item->label);
  }
  if (const auto* flag = ExtendedItemOf(kExtendedFlagItems, f)) return std::string(flag->label);
  if (const auto* number = ExtendedItemOf(kExtendedNumberItems, f)) return std::string(number->label);
  return std::string(f.name);
}

std::string FieldValueText(const Session& s, const RecordField& f, const PlayerRecord& p) {
  if (f.IsText()) return Quoted(p.Text(f.text));
  if (const MainItem* item = MainItemOfField(f)) {
    // The screen's blanks behind a value only cover older text and are cut off here. The spouse is
    // left empty on purpose, and like any item whose text comes out empty it falls through to the
    // forms below, down to the bare number.
    const std::string shown = item->shown == Shown::MarriedTo ? "" : Trimmed(StripCodes(s, ItemValueText(*item, p)));
    if (!shown.empty()) return shown;
  }
  if (const auto* flag = ExtendedItemOf(kExtendedFlagItems, f)) return ShownAsYes(p, *flag) ? "Yes" : "No";
  if (ExtendedItemOf(kExtendedNumberItems, f)) return GroupedNumber(p.Get(f.number));
  return NumberText(p.Get(f.number));
}

std::vector<std::string> FieldChanges(const Session& s, const PlayerRecord& before, const PlayerRecord& after) {
  std::vector<std::string> changes;
  for (const RecordUnit& u : DifferingUnits(before, after)) {
    // A differing byte that belongs to no known field is still reported, by its offset and its two
    // values, as in "byte 12 0 -> 5".
    if (!u.field) {
      changes.push_back("byte " + NumberText(static_cast<std::int32_t>(u.offset)) + " " +
                        NumberText(before.Raw()[u.offset]) + " -> " + NumberText(after.Raw()[u.offset]));
      continue;
    }
    // Both values stand under one label, chosen from the record after the change, even when the
    // same change also altered the player's sex.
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
    if (r.record == player) {
      own = changes;
    } else if (!changes.empty()) {
      others.push_back(PlayerNamed(s, records, static_cast<std::int32_t>(r.record), false) + ": " +
                       Join(changes, "; "));
    }
  }
  // Words given by the commands win over everything worked out here. With fieldsFollow the
  // player's own fields are added, but not those of other records, nor the files.
  if (!words.empty()) return fieldsFollow && !own.empty() ? words + ": " + Join(own, "; ") : words;
  const std::vector<std::string> marriage = MarriageWords(s, records, files, player);
  // Marriage words replace the field list, so the spouse's bare number is not logged beside them.
  if (!marriage.empty()) return Join(marriage, ", ");
  own.insert(own.end(), others.begin(), others.end());
  for (const FileImages& f : files) {
    if (f.before != f.after) own.push_back(FileName(f.path) + (f.after ? " created" : " deleted"));
  }
  return Join(own, "; ");
}

std::string NameInChange(const JournalChange& writes, RecordNumber player, const std::string& otherwise) {
  for (const JournalEntry& e : writes.entries) {
    // An entry without a before-image, such as a record the change added, has no earlier name to
    // give and is passed over; if no entry has one, the name handed in is used.
    if (e.kind != Kind::Record || e.record != player || !e.before) continue;
    return RecordImage(*e.before).Text(field::Nickname);
  }
  return otherwise;
}

}  // namespace korvax
