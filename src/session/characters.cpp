/*
 * Looks up the two characters by kind or file name and reads the first word of their files.
 * Lookups return the header's constants, so callers never own or free the result.
 */
#include "session/characters.h"

#include "session/numbers.h"
#include "session/text.h"

namespace korvax {
namespace {

constexpr char kCtrlZ = 26;

}  // namespace

const Character* CharacterOf(NpcKind kind) {
  switch (kind) {
    case NpcKind::Violet: return &kViolet;
    case NpcKind::SethAble: return &kSethAble;
    case NpcKind::None: break;
  }
  return nullptr;
}

const Character* CharacterOfFile(std::string_view fileName) {
  const std::string name = UpperCase(fileName);
  for (const Character* c : {&kViolet, &kSethAble}) {
    if (name == c->fileName) return c;
  }
  return nullptr;
}

// Case counts here, unlike in CharacterOfFile.
bool IsCharacterName(std::string_view name) { return name == kViolet.name || name == kSethAble.name; }

const Character& OtherThan(const Character& c) { return c.kind == NpcKind::Violet ? kSethAble : kViolet; }

NpcFileWord ParseNpcFileWord(const std::string& head) {
  // Ctrl-Z halts the skipping too, though it is below a blank; a head starting with it gives an
  // empty word.
  std::size_t at = 0;
  while (at < head.size() && head[at] != kCtrlZ && static_cast<unsigned char>(head[at]) <= ' ') ++at;
  std::size_t end = at;
  while (end < head.size() && static_cast<unsigned char>(head[end]) > ' ' && head[end] != kCtrlZ &&
         head[end] != 127) {
    ++end;
  }
  NpcFileWord word{head.substr(at, end - at), std::nullopt};
  if (word.text.empty()) {
    word.value = RecordNumber(0);
    return word;
  }
  const std::optional<std::int32_t> number = ParseDecimal<std::int32_t>(word.text, PlusSign::Allowed);
  // Text such as "12abc" is kept with no value, distinct from the 0 of an empty word.
  if (!number) return word;
  // Wraps to 8 bits: 300 becomes 44.
  word.value = RecordNumber::Wrapping(*number);
  return word;
}

}  // namespace korvax
