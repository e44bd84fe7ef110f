#include "playerdb/journal_format.h"

#include <charconv>

namespace korvax {
namespace {

constexpr std::string_view kHeaderWord = "korvax-change";
constexpr char kHex[] = "0123456789abcdef";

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

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number n{};
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (err != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// The line split at blanks, with the last field taking what is left.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) break;
    fields.push_back(line.substr(0, blank));
    line.remove_prefix(blank + 1);
  }
  fields.push_back(line);
  return fields;
}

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
      auto record = ParseNumber<std::uint32_t>(f[2]);
      auto before = Unhex(f[3]);
      if (!record || !before) return std::nullopt;
      entry.record = *record;
      if (f[3] != "-") entry.before = *before;
    } else if (kind == JournalEntry::Kind::Append && f[2] != "-") {
      entry.length = ParseNumber<std::uint64_t>(f[2]);
      if (!entry.length) return std::nullopt;
    }
    return entry;
  }
  return std::nullopt;
}

}  // namespace

std::string FormatChangeHeader(const JournalChange& change) {
  return std::string(kHeaderWord) + " " + std::to_string(kJournalVersion) + " " + Escape(change.id, false) + " " +
         Escape(change.description, true) + "\n";
}

std::string FormatJournalEntry(const JournalEntry& e) {
  std::string line(kKinds[static_cast<int>(e.kind)].first);
  line += " " + Escape(e.path, false);
  if (e.kind == JournalEntry::Kind::Record) {
    line += " " + std::to_string(e.record) + " " + (e.before ? Hex(*e.before) : "-");
  } else if (e.kind == JournalEntry::Kind::Append) {
    line += " " + (e.length ? std::to_string(*e.length) : "-");
  }
  return line + " " + Hex(e.bytes) + "\n";
}

std::string FormatChange(const JournalChange& change) {
  std::string text = FormatChangeHeader(change);
  for (const JournalEntry& e : change.entries) text += FormatJournalEntry(e);
  return text;
}

std::vector<JournalChange> ParseJournal(std::string_view text) {
  std::vector<JournalChange> changes;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const auto f = Fields(line, 4);
    if (f.front() == kHeaderWord) {
      if (f.size() != 4 || ParseNumber<int>(f[1]) != kJournalVersion) break;
      auto id = Unescape(f[2]);
      auto description = Unescape(f[3]);
      if (!id || !description) break;
      changes.push_back({*id, *description, {}});
      continue;
    }
    auto entry = changes.empty() ? std::nullopt : ParseEntry(line);
    if (!entry) break;
    changes.back().entries.push_back(std::move(*entry));
  }
  return changes;
}

}  // namespace korvax
