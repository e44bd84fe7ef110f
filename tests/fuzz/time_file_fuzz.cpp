// TIME.DAT of any content, read as the Extended Info screen reads it for
// its Last Resurrection value: the first two characters of the first line,
// shown after the label. The screen is drawn (in /DEBUG too) and left at its
// key wait; TIME.DAT and every other file stay as they were, and its lock
// is gone.
//
// Input: a control byte (bit 0: no TIME.DAT at all, bit 1: /DEBUG), then
// the file.
#include <cstdint>
#include <string>

#include "editor/extended_info.h"
#include "fuzz/fuzz_support.h"
#include "playerdb/record_access.h"
#include "support/screen_rows.h"

namespace korvax {
namespace {

constexpr int kResurrectionRow = 7;
constexpr std::string_view kLabel = "    Last Resurrection: ";

// What of the file the screen is to show: the first two characters, up to
// the first line end or Ctrl-Z.
std::string Head(const std::string& content) {
  const std::string head = content.substr(0, 2);
  return head.substr(0, head.find_first_of("\r\n\x1A"));
}

// The text the screen shows for a head of plain printable ASCII without
// codes; none where the renderer has a say.
std::optional<std::string> PlainShown(const std::string& head) {
  for (char c : head) {
    if (c < ' ' || c > '~' || c == '`' || c == '~') return std::nullopt;
  }
  return head;
}

}  // namespace
}  // namespace korvax

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvax;
  using fuzz::Require;
  if (size == 0) return 0;
  const bool present = (data[0] & 1) == 0;
  const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);

  const fuzz::FuzzDirectories& dirs = fuzz::FreshDirectories();
  const testing::TempGameDir& dir = dirs.game;
  dir.WritePlayers({testing::MakePlayer("Al")});
  if (present) dir.WriteFile("TIME.DAT", content);
  fuzz::FuzzSession t(dir);
  Session& s = t.session;
  s.DebugMode = (data[0] & 2) != 0;
  LoadCurrentPlayer(s);
  const fuzz::Files before = fuzz::FilesIn(dir.Path(), false);

  try {
    ExtendedInfoEditor(s);
    fuzz::Fail("the Extended Info screen ended without a key");
  } catch (const KeyScriptExhausted&) {
    // Drawn, and waiting for a key.
  }

  // The game's file may carry the screen codes every game text may, and a
  // tilde code (~W clears the screen) can move what was drawn before it.
  const std::string row = s.Screen().RowText(kResurrectionRow);
  const std::string head = present ? Head(content) : "";
  if (head.find('~') == std::string::npos) {
    Require(row.substr(39, kLabel.size()) == kLabel, "the Last Resurrection label is not in its place");
  }
  const std::optional<std::string> plain = present ? PlainShown(head) : " Unknown!";
  if (plain) {
    Require(row.substr(39) == testing::Row({{1, std::string(kLabel) + *plain}}).substr(0, 41),
            "the Last Resurrection value is not the start of TIME.DAT's first line");
  }
  Require(fuzz::FilesIn(dir.Path(), false) == before, "drawing the Extended Info screen changed the game directory");
  return 0;
}
