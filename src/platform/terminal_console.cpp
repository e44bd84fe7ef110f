#include "platform/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"

namespace korvax {
namespace {

// How long a key wait sleeps before it looks at the signal flag again.
constexpr int kPollMilliseconds = 100;
// Long enough for the rest of a cursor key's sequence, short enough that
// Escape answers at once.
constexpr int kEscapeDelayMilliseconds = 25;
// A terminal that keeps reporting input it never delivers has gone away.
constexpr int kSilentReadsWhenGone = 3;

// PC colors list blue in bit 0 and red in bit 2; ANSI colors the other way round.
constexpr std::array<short, 16> kAnsiForPc = {
    COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,       COLOR_CYAN,
    COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,      COLOR_WHITE,
    COLOR_BLACK + 8, COLOR_BLUE + 8,    COLOR_GREEN + 8,   COLOR_CYAN + 8,
    COLOR_RED + 8,   COLOR_MAGENTA + 8, COLOR_YELLOW + 8,  COLOR_WHITE + 8,
};

constexpr int kPcBackgrounds = 8;
constexpr int kLightGray = 7;
constexpr std::uint8_t kBrightBit = 0x08;
constexpr std::uint8_t kBlinkBit = 0x80;

struct SpecialKey {
  int code;
  KeyKind kind;
};

// The keypad's corner keys stand where Home, Page Up, End and Page Down do.
constexpr std::array<SpecialKey, 14> kSpecialKeys = {{
    {KEY_LEFT, KeyKind::Left},     {KEY_RIGHT, KeyKind::Right}, {KEY_UP, KeyKind::Up},
    {KEY_DOWN, KeyKind::Down},     {KEY_HOME, KeyKind::Home},   {KEY_A1, KeyKind::Home},
    {KEY_END, KeyKind::End},       {KEY_C1, KeyKind::End},      {KEY_IC, KeyKind::Insert},
    {KEY_DC, KeyKind::Delete},     {KEY_PPAGE, KeyKind::PageUp}, {KEY_A3, KeyKind::PageUp},
    {KEY_NPAGE, KeyKind::PageDown}, {KEY_C3, KeyKind::PageDown},
}};

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pendingSignal = 0;
std::array<struct sigaction, kEndingSignals.size()> previousActions{};

extern "C" void NoteSignal(int signal) { pendingSignal = signal; }

// SA_RESTART lets a file access that a signal arrives in finish as if
// nothing had happened. A signal that the program was started ignoring (as
// under nohup) stays ignored.
void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
    if (previousActions[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void ReleaseEndingSignals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &previousActions[i], nullptr);
  }
}

void ThrowIfSignalled() {
  if (int signal = pendingSignal) throw TerminationRequested{signal};
}

Key SpecialKeyFor(wint_t code) {
  if (code == KEY_BACKSPACE) return Key::Char(kBackspace);
  if (code == KEY_ENTER) return Key::Char(kEnter);
  for (const SpecialKey& k : kSpecialKeys) {
    if (static_cast<wint_t>(k.code) == code) return Key::Special(k.kind);
  }
  if (code >= static_cast<wint_t>(KEY_F0) && code <= static_cast<wint_t>(KEY_F(63))) {
    return Key::Special(KeyKind::Function);
  }
  return Key::Special(KeyKind::Other);
}

std::optional<Key> CharacterKeyFor(wint_t typed) {
  if (typed == L'\n') return Key::Char(kEnter);
  if (typed == 127) return Key::Char(kBackspace);
  std::optional<std::uint8_t> byte = TypedCharToCp437(static_cast<char32_t>(typed));
  if (!byte) return std::nullopt;
  return Key::Char(*byte);
}

// Pair 0 cannot be changed and stands for the terminal's default colors,
// which are made the PC's light gray on black. Light gray on black therefore
// takes pair 0, and black on black the pair it would have had.
short ColorPair(int fg, int bg, int foregrounds) {
  int pair = bg * foregrounds + fg;
  if (pair == kLightGray) return 0;
  if (pair == 0) return kLightGray;
  return static_cast<short>(pair);
}

struct StandIn {
  char32_t glyph;
  wchar_t ascii;
};

constexpr std::array<StandIn, 9> kStandIns = {{
    {U'─', L'-'}, {U'═', L'-'}, {U'│', L'|'}, {U'║', L'|'}, {U'↑', L'^'},
    {U'↓', L'v'}, {U'→', L'>'}, {U'←', L'<'}, {U'\u00A0', L' '},
}};

// What a terminal whose locale cannot encode a glyph shows in its place, so
// that frames and arrows keep their shape.
wchar_t AsciiStandIn(char32_t glyph) {
  for (const StandIn& s : kStandIns) {
    if (s.glyph == glyph) return s.ascii;
  }
  if (glyph >= U'─' && glyph <= U'╿') return L'+';
  if (glyph >= U'▀' && glyph <= U'■') return L'#';
  return L'?';
}

bool Encodable(wchar_t c) {
  std::mbstate_t state{};
  std::array<char, MB_LEN_MAX> bytes{};
  return std::wcrtomb(bytes.data(), c, &state) != static_cast<std::size_t>(-1);
}

bool CanPlaceCursor() {
  const char* cup = tigetstr("cup");
  return cup != nullptr && cup != reinterpret_cast<const char*>(-1);
}

}  // namespace

TerminalConsole::TerminalConsole() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and standard output must be a terminal");
  }
  std::setlocale(LC_ALL, "");
  // Installed before curses starts, so that curses keeps its own hands off
  // SIGINT and SIGTERM.
  CatchEndingSignals();
  const char* term = std::getenv("TERM");
  std::string refusal = std::string("cannot use the terminal type \"") + (term ? term : "") + "\"";
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    ReleaseEndingSignals();
    throw std::runtime_error(refusal);
  }
  active_ = true;
  if (!CanPlaceCursor()) {
    Restore();
    throw std::runtime_error(refusal + ": it cannot place the cursor");
  }
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  wtimeout(stdscr, kPollMilliseconds);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMilliseconds);
  SetUpColors();
  for (int b = 0; b < 256; ++b) {
    auto glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(b)));
    shown_[static_cast<std::size_t>(b)] =
        Encodable(glyph) ? glyph : AsciiStandIn(static_cast<char32_t>(glyph));
  }
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Restore() {
  if (!active_) return;
  active_ = false;
  curs_set(1);
  endwin();
  ReleaseEndingSignals();
}

void TerminalConsole::SetUpColors() {
  if (!has_colors() || start_color() == ERR) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 16 * kPcBackgrounds) {
    colors_ = ColorMode::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * kPcBackgrounds) {
    colors_ = ColorMode::Eight;
  } else {
    return;
  }
  int foregrounds = colors_ == ColorMode::Sixteen ? 16 : 8;
  for (int bg = 0; bg < kPcBackgrounds; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      short pair = ColorPair(fg, bg, foregrounds);
      if (pair != 0) init_pair(pair, kAnsiForPc[fg], kAnsiForPc[bg]);
    }
  }
}

bool TerminalConsole::TooSmall() const {
  return COLS < VirtualScreen::kColumns || LINES < VirtualScreen::kRows;
}

// Every cell is written into the curses screen each time; curses sends the
// terminal only the cells that differ from what it already shows.
void TerminalConsole::Present() {
  werase(stdscr);
  std::array<cchar_t, VirtualScreen::kColumns> line{};
  for (int row = 1; row <= VirtualScreen::kRows; ++row) {
    for (int column = 1; column <= VirtualScreen::kColumns; ++column) {
      const VirtualScreen::Cell& cell = screen_.At(column, row);
      std::uint8_t fg = cell.attr & 0x0F;
      std::uint8_t bg = (cell.attr >> 4) & 0x07;
      attr_t attrs = (cell.attr & kBlinkBit) ? A_BLINK : A_NORMAL;
      short pair = 0;
      if (colors_ == ColorMode::Sixteen) {
        pair = ColorPair(fg, bg, 16);
      } else {
        // Without bright colors of its own, a terminal shows them bold.
        if (fg & kBrightBit) attrs |= A_BOLD;
        if (colors_ == ColorMode::Eight) pair = ColorPair(fg & 0x07, bg, 8);
        if (colors_ == ColorMode::Mono && bg != 0) attrs |= A_REVERSE;
      }
      const wchar_t glyph[2] = {shown_[cell.ch], L'\0'};
      setcchar(&line[static_cast<std::size_t>(column - 1)], glyph, attrs, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, row - 1, 0, line.data(), VirtualScreen::kColumns);
  }
  int show = screen_.CursorVisible() ? 1 : 0;
  if (show != cursorShown_ && curs_set(show) != ERR) cursorShown_ = show;
  wmove(stdscr, screen_.CursorRow() - 1, screen_.CursorColumn() - 1);
  wrefresh(stdscr);
}

void TerminalConsole::ShowTooSmall() {
  const std::array<std::string, 3> notice = {
      "Korvax needs a terminal of 80 x 25.",
      "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
      "Please make it larger.",
  };
  werase(stdscr);
  int top = LINES > static_cast<int>(notice.size()) ? (LINES - static_cast<int>(notice.size())) / 2 : 0;
  for (std::size_t i = 0; i < notice.size() && top + static_cast<int>(i) < LINES; ++i) {
    int width = static_cast<int>(notice[i].size());
    int left = COLS > width ? (COLS - width) / 2 : 0;
    mvwaddnstr(stdscr, top + static_cast<int>(i), left, notice[i].c_str(), COLS - left);
  }
  if (cursorShown_ != 0 && curs_set(0) != ERR) cursorShown_ = 0;
  wrefresh(stdscr);
}

// A key wait that times out with input still reported waiting, or with the
// line hung up, means the terminal is no longer there to answer.
bool TerminalConsole::InputGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) {
    silentReads_ = 0;
    return false;
  }
  if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  return ++silentReads_ >= kSilentReadsWhenGone;
}

// Curses hands over an Escape alone when the bytes behind it name no key it
// knows. Those bytes are already waiting: they are taken here as one key of
// no meaning, so that they never arrive as letters and commands.
Key TerminalConsole::ReadSequenceAfterEscape() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  int got = wget_wch(stdscr, &next);
  Key key = Key::Special(KeyKind::Other);
  if (got == ERR) {
    key = Key::Char(kEscape);
  } else if (got == OK && next == kEscape) {
    unget_wch(static_cast<wchar_t>(next));
    key = Key::Char(kEscape);
  } else if (got == OK && next == L'[') {
    // Parameters and intermediates run up to the final byte, @ to ~.
    while (wget_wch(stdscr, &next) == OK && (next < L'@' || next > L'~')) continue;
  } else if (got == OK && next == L'O') {
    wget_wch(stdscr, &next);
  }
  wtimeout(stdscr, kPollMilliseconds);
  return key;
}

Key TerminalConsole::ReadKey() {
  std::optional<Key> key;
  while (!key) key = WaitForKey(std::nullopt);
  return *key;
}

std::optional<Key> TerminalConsole::ReadKeyFor(int milliseconds) {
  return WaitForKey(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

// Input is polled in short waits, so signals and a vanished terminal are
// noticed, and a deadline is kept to within one of them.
std::optional<Key> TerminalConsole::WaitForKey(std::optional<std::chrono::steady_clock::time_point> deadline) {
  bool redraw = true;
  for (;;) {
    ThrowIfSignalled();
    if (redraw) {
      if (TooSmall()) {
        ShowTooSmall();
      } else {
        Present();
      }
      redraw = false;
    }
    wint_t typed = 0;
    int got = wget_wch(stdscr, &typed);
    if (got == ERR) {
      if (InputGone()) throw TerminationRequested{SIGHUP};
      if (deadline && std::chrono::steady_clock::now() >= *deadline) return std::nullopt;
      continue;
    }
    silentReads_ = 0;
    if (got == KEY_CODE_YES && typed == KEY_RESIZE) {
      clearok(curscr, TRUE);
      redraw = true;
      continue;
    }
    if (TooSmall()) continue;
    if (got == KEY_CODE_YES) return SpecialKeyFor(typed);
    if (typed == kEscape) return ReadSequenceAfterEscape();
    if (std::optional<Key> key = CharacterKeyFor(typed)) return *key;
  }
}

}  // namespace korvax
