/*
 * Turns a change into the text of a journal and back, with a running checksum that ties a line to
 * those before it. JournalWriter makes the lines one at a time and keeps the checksum between
 * calls, so they must be written in the order they are made. ReadJournalText repeats the same
 * sums, parses the header, entries, words and complete lines, and puts the entries through
 * EntryProblem; the first fault ends the reading as Damaged. FormatChange writes a whole change
 * out through a fresh writer.
 */
#include "playerdb/journal_format.h"

#include <zlib.h>

#include "codepage/cp437.h"
#include "session/file_names.h"
#include "session/numbers.h"
#include "session/player_record.h"
#include "session/record_number.h"
#include "session/text.h"

namespace korvax {
namespace {

constexpr std::string_view kHeaderWord = "korvax-change";
constexpr char kHex[] = "0123456789abcdef";
// " " and 8 hex digits end every line.
constexpr std::size_t kCrcField = 9;

// Empty bytes become "-", so that the field is never blank and splitting at blanks still finds it;
// "hi" becomes "6869".
std::string Hex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string hex;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unhex(std::string_view hex) {
  if (hex == "-") return std::string();
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]);
    int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return bytes;
}

// Keeps text on one line of printable ASCII: the percent sign, control bytes and bytes above 0x7E
// become a percent sign and two hex digits. Without keepBlanks "a b" gives "a%20b"; in a journal
// line blanks may stay only in the last field, which Fields splits no further.
std::string Escape(std::string_view text, bool keepBlanks) {
  std::string out;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '%' || b < 0x20 || b > 0x7E || (c == ' ' && !keepBlanks)) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    auto bytes = Unhex(text.substr(i + 1, 2));
    if (!bytes || bytes->size() != 1) return std::nullopt;
    out += *bytes;
    i += 2;
  }
  return out;
}

// The line split at blanks, with the last field taking what is left.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  // Two blanks in a row give an empty field, and a line with too few blanks gives fewer than count
  // fields, so callers check the size. "append X 12 6869" with count 4 gives four.
  while (fields.size() + 1 < count) {
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) break;
    fields.push_back(line.substr(0, blank));
    line.remove_prefix(blank + 1);
  }
  fields.push_back(line);
  return fields;
}

// JournalWriter::Entry picks the word by the kind's numeric value while ParseEntry searches by
// word, so the rows must stay in the order of the enum.
const std::pair<std::string_view, JournalEntry::Kind> kKinds[] = {
    {"record", JournalEntry::Kind::Record},
    {"append", JournalEntry::Kind::Append},
    {"create", JournalEntry::Kind::Create},
    {"delete", JournalEntry::Kind::Delete},
};

std::optional<JournalEntry> ParseEntry(std::string_view line) {
  const auto word = Fields(line, 2).front();
  for (const auto& [name, kind] : kKinds) {
    if (name != word) continue;
    const std::size_t count = kind == JournalEntry::Kind::Record ? 5 : kind == JournalEntry::Kind::Append ? 4 : 3;
    const auto f = Fields(line, count);
    if (f.size() != count) return std::nullopt;
    auto path = Unescape(f[1]);
    auto bytes = Unhex(f.back());
    if (!path || !bytes) return std::nullopt;
    JournalEntry entry{kind, *path, 0, std::nullopt, std::nullopt, *bytes};
    if (kind == JournalEntry::Kind::Record) {
      auto record = ParseDecimal<std::uint32_t>(f[2]);
      auto before = Unhex(f[3]);
      if (!record || !before) return std::nullopt;
      entry.record = *record;
      // Unhex turns "-" into empty bytes, so the field itself must be looked at to tell "no former
      // record" from an image.
      if (f[3] != "-") entry.before = *before;
    } else if (kind == JournalEntry::Kind::Append && f[2] != "-") {
      entry.length = ParseDecimal<std::uint64_t>(f[2]);
      if (!entry.length) return std::nullopt;
    }
    return entry;
  }
  return std::nullopt;
}

std::uint32_t Crc(std::uint32_t crc, std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

bool IsNumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The header's fields: the word, the version, the ID, pid, host, start and
// the description.
bool ParseHeader(std::string_view content, JournalChange& change) {
  const auto f = Fields(content, 7);
  if (f.size() != 7) return false;
  auto id = Unescape(f[2]);
  auto pid = ParseDecimal<std::int64_t>(f[3]);
  auto host = Unescape(f[4]);
  auto started = ParseDecimal<std::int64_t>(f[5]);
  auto description = Unescape(f[6]);
  if (!id || id->empty() || !pid || !host || host->empty() || !started || !description) return false;
  change.id = *id;
  change.pid = *pid;
  change.host = *host;
  change.started = *started;
  change.description = *description;
  return true;
}

// The change is returned empty, so entries read before the fault are not passed on.
ReadJournal Damaged(std::string damage) { return {ReadJournal::State::Damaged, {}, std::move(damage)}; }

// A first line, whole or torn, that is no journal of ours: in no state to
// be taken for one cut short before its header was whole.
bool StartsAsHeader(std::string_view text) {
  const std::string word = std::string(kHeaderWord) + " ";
  return text.size() < word.size() ? word.starts_with(text) : text.starts_with(word);
}

}  // namespace

std::string JournalChange::WordsAt(std::size_t n) const {
  std::string text = description;
  // The last match wins, which relies on the words being in journal order: with words at 0 and 2
  // entries, n = 1 gives the first and n = 2 the second.
  for (const Words& w : words) {
    if (w.entries <= n) text = w.text;
  }
  return text;
}

std::string JournalChange::LastWordsUtf8() const {
  return words.empty() ? GlyphsUtf8(description) : WordsAt(entries.size());
}

// The sum runs over the content with its blank, then on over its own eight digits and the line
// end. The next line starts from that value, so a line changed, moved or taken out in the middle
// no longer fits those that follow. ReadJournalText must feed the same bytes in the same order.
std::string JournalWriter::Line(std::string content) {
  content += ' ';
  crc_ = Crc(crc_, content);
  const std::string tail = CrcText(crc_) + "\n";
  crc_ = Crc(crc_, tail);
  return content + tail;
}

std::string JournalWriter::Header(const JournalChange& change) {
  return Line(std::string(kHeaderWord) + " " + std::to_string(kJournalVersion) + " " + Escape(change.id, false) + " " +
              std::to_string(change.pid) + " " + Escape(change.host, false) + " " + std::to_string(change.started) +
              " " + Escape(change.description, true));
}

// The fields between path and bytes must match the counts in ParseEntry: a record adds its number
// and former image, an append its length, the others nothing. Creating X with the content "hi"
// gives "create X 6869" before the checksum.
std::string JournalWriter::Entry(const JournalEntry& e) {
  std::string line(kKinds[static_cast<int>(e.kind)].first);
  line += " " + Escape(e.path, false);
  if (e.kind == JournalEntry::Kind::Record) {
    line += " " + std::to_string(e.record) + " " + (e.before ? Hex(*e.before) : "-");
  } else if (e.kind == JournalEntry::Kind::Append) {
    line += " " + (e.length ? std::to_string(*e.length) : "-");
  }
  return Line(line + " " + Hex(e.bytes));
}

std::string JournalWriter::Words(std::string_view text) { return Line("words " + Escape(text, true)); }

std::string JournalWriter::Complete() { return Line("complete"); }

std::string FormatChange(const JournalChange& change) {
  JournalWriter writer;
  std::string text = writer.Header(change);
  // Words and complete lines carry only the number of entries before them, so they are put out
  // once that many are written. At one place words come before complete, whichever was added
  // first.
  auto marks = [&](std::size_t n) {
    for (const JournalChange::Words& w : change.words) {
      if (w.entries == n) text += writer.Words(w.text);
    }
    for (std::size_t c : change.complete) {
      if (c == n) text += writer.Complete();
    }
  };
  marks(0);
  for (std::size_t i = 0; i < change.entries.size(); ++i) {
    text += writer.Entry(change.entries[i]);
    marks(i + 1);
  }
  return text;
}

ReadJournal ReadJournalText(std::string_view text) {
  ReadJournal read;
  std::uint32_t crc = 0;
  std::size_t at = 0;
  for (std::size_t number = 1; at < text.size(); ++number) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    const bool first = number == 1;
    // Tested before the check for a missing line end, so a foreign text without one is reported as
    // damaged and not taken for a header cut short.
    if (first && !StartsAsHeader(line)) return Damaged("it is not a journal of Korvax");
    // The last line, cut short: its write was never made.
    if (end == std::string_view::npos) break;
    // The version is judged before the checksum, so a journal in another format is named as such
    // and not as a checksum that fails.
    if (first) {
      const auto f = Fields(line, 3);
      if (f.size() < 3 || f[1] != std::to_string(kJournalVersion)) {
        return Damaged(f.size() >= 2 && f[1] == "1"
                           ? "it was written by an older Korvax (format 1), without checksums"
                           : "it is in a format this Korvax does not read");
      }
    }
    const std::string where = "line " + std::to_string(number);
    if (line.size() < kCrcField || line[line.size() - kCrcField] != ' ') return Damaged(where + " has no checksum");
    // For "complete" the line has 17 characters: crcAt is 17 - 9 + 1 = 9, the sum covers the first
    // 9 with the blank, and the digits follow. The content is the first 8.
    const std::size_t crcAt = line.size() - kCrcField + 1;
    crc = Crc(crc, line.substr(0, crcAt));
    if (line.substr(crcAt) != CrcText(crc)) return Damaged("its checksum does not match at " + where);
    crc = Crc(crc, text.substr(at + crcAt, kCrcField));
    const std::string_view content = line.substr(0, crcAt - 1);
    const std::size_t lineStart = at;
    at = end + 1;
    JournalChange& change = read.change;
    if (first) {
      if (!ParseHeader(content, change)) return Damaged(where + " is no header Korvax writes");
      // Set only once a header has parsed, so a journal whose first line is torn keeps the state
      // it was created with.
      read.state = ReadJournal::State::Whole;
      continue;
    }
    if (content == "complete") {
      change.complete.push_back(change.entries.size());
      continue;
    }
    if (content.starts_with("words ")) {
      std::optional<std::string> words = Unescape(content.substr(6));
      if (!words) return Damaged(where + " is no line Korvax writes");
      change.words.push_back({change.entries.size(), *words});
      continue;
    }
    std::optional<JournalEntry> entry = ParseEntry(content);
    if (!entry) return Damaged(where + " is no line Korvax writes");
    if (std::optional<std::string> problem = EntryProblem(*entry)) return Damaged(where + " " + *problem);
    change.entries.push_back(std::move(*entry));
    // Kept in step with entries: the offset in text where the line of the entry with the same
    // index begins.
    change.entryStarts.push_back(lineStart);
  }
  return read;
}

std::uint32_t Checksum(std::string_view bytes) { return Crc(0, bytes); }

bool IsGameFileName(std::string_view name) {
  const std::string upper = UpperCase(name);
  for (std::string_view fixed : {file_name::Player, file_name::VioletMarriage, file_name::BardMarriage, file_name::News}) {
    if (upper == fixed) return true;
  }
  auto numbered = [&](const file_name::Numbered& file) {
    const std::string head = UpperCase(file.prefix);
    const std::string tail = UpperCase(file.suffix);
    // The length test leaves at least one character for the number and keeps prefix and suffix
    // from overlapping; with 4 characters each, a name of 10 leaves 2. That middle may hold digits
    // only, so a path separator there is refused.
    return upper.size() > head.size() + tail.size() && upper.starts_with(head) && upper.ends_with(tail) &&
           IsNumber(std::string_view(upper).substr(head.size(), upper.size() - head.size() - tail.size()));
  };
  return numbered(file_name::Mail) || numbered(file_name::Info) || numbered(file_name::DayBatch);
}

std::optional<std::string> EntryProblem(const JournalEntry& e) {
  if (!IsGameFileName(e.path)) return "names \"" + Escape(e.path, true) + "\", which is not one of the game's files";
  const bool playerFile = UpperCase(e.path) == file_name::Player;
  if (e.kind != JournalEntry::Kind::Record) {
    if (playerFile) return "would change PLAYER.DAT other than record by record";
    return std::nullopt;
  }
  if (!playerFile) return "holds a record of " + e.path + ", which holds no records";
  if (e.bytes.size() != kPlayerRecordSize || (e.before && e.before->size() != kPlayerRecordSize)) {
    return "holds a record image of " + std::to_string(e.before && e.before->size() != kPlayerRecordSize
                                                            ? e.before->size()
                                                            : e.bytes.size()) +
           " bytes, not 236";
  }
  // Record numbers are 8 bits wide: Korvax writes no record from 255 on.
  if (e.record >= static_cast<std::uint32_t>(kMaxRecords)) return "names record " + std::to_string(e.record) + ", which Korvax never writes";
  return std::nullopt;
}

// Fills from the right, four bits at a time, so the text has eight digits: 0x1a gives "0000001a".
// The reader compares text, so width and small letters matter.
std::string CrcText(std::uint32_t crc) {
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, crc >>= 4) text[static_cast<std::size_t>(i)] = kHex[crc & 15];
  return text;
}

}  // namespace korvax
