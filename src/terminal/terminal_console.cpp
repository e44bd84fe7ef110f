#include "terminal/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <array>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "codepage/cp437.h"
#include "terminal/ending_signals.h"

namespace korvax {
namespace {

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

// What terminals send for Home and End besides what their terminfo entry
// says: the VT220 keypad's Find and Select, the numbered forms of PuTTY, rxvt
// and tmux, and xterm's forms outside its keypad mode. A TERM that names
// another terminal than the one in use (xterm-256color inside tmux) would
// otherwise lose the two keys.
struct KnownSequence {
  const char* bytes;
  int code;
};
constexpr std::array<KnownSequence, 8> kHomeAndEndSequences = {{
    {"\x1b[1~", KEY_HOME}, {"\x1b[7~", KEY_HOME}, {"\x1b[H", KEY_HOME}, {"\x1bOH", KEY_HOME},
    {"\x1b[4~", KEY_END},  {"\x1b[8~", KEY_END},  {"\x1b[F", KEY_END},  {"\x1bOF", KEY_END},
}};

// Set when the program goes on after being stopped: curses then draws its
// own idea of the screen, which is not what the terminal showed.
volatile std::sig_atomic_t resumed = 0;
struct sigaction previousResume {};

extern "C" void NoteResume(int) { resumed = 1; }

void CatchResume() {
  struct sigaction action {};
  action.sa_handler = NoteResume;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &action, &previousResume);
}

void ReleaseResume() { sigaction(SIGCONT, &previousResume, nullptr); }

// The signals that end or change a key wait (those that end the program, a
// change of the terminal's size, a resume) are held off while the terminal
// is ours, and let in only while a wait sleeps: one that comes at any other
// moment is taken at the next sleep, which it ends at once. So none is
// missed, no sleep needs a timeout to notice one, and none reaches the
// program in the middle of a file access.
void HoldTerminalSignals() { HoldSignals({SIGWINCH, SIGCONT}); }

Key SpecialKeyFor(wint_t code) {
  if (code == KEY_BACKSPACE) return Key::Char(kBackspace);
  if (code == KEY_ENTER) return Key::Char(kEnter);
  for (const SpecialKey& k : kSpecialKeys) {
    if (static_cast<wint_t>(k.code) == code) return Key::Special(k.kind);
  }
  if (code >= static_cast<wint_t>(KEY_F0) && code <= static_cast<wint_t>(KEY_F(63))) {
    return Key::FunctionKey(static_cast<std::uint8_t>(code - static_cast<wint_t>(KEY_F0)));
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

// A capability of the terminal, or nothing when it has none.
const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

std::string collected;
extern "C" int Collect(int c) {
  collected.push_back(static_cast<char>(c));
  return c;
}

// A control string as the terminal takes it, with any padding worked out.
std::string Sequence(const char* value) {
  collected.clear();
  if (value != nullptr) tputs(value, 1, Collect);
  return collected;
}

std::string Sequence(const char* value, int p1) {
  return value == nullptr ? std::string() : Sequence(tiparm(value, p1));
}

std::string Sequence(const char* value, int p1, int p2) {
  return value == nullptr ? std::string() : Sequence(tiparm(value, p1, p2));
}

// A parameterised control as a function of its one number, or nothing.
std::function<std::string(int)> ByNumber(const char* name) {
  const char* value = Capability(name);
  if (value == nullptr) return nullptr;
  return [value](int n) { return Sequence(value, n); };
}

// "ESC [ 97 m" and "ESC [ 44 m" go out as "ESC [ 97;44 m", and so does a
// setting that ends in one, as a reset may.
std::string JoinSelectGraphics(const std::string& first, const std::string& second) {
  auto plain = [](const std::string& s) {
    return s.size() >= 3 && s.compare(0, 2, "\x1b[") == 0 && s.back() == 'm' &&
           s.find('\x1b', 1) == std::string::npos &&
           s.find_first_not_of("0123456789;", 2) == s.size() - 1;
  };
  std::size_t last = first.rfind('\x1b');
  if (last == std::string::npos || !plain(first.substr(last)) || !plain(second) || second.size() == 3) {
    return first + second;
  }
  std::string parameters = first.substr(last + 2, first.size() - last - 3);
  // An empty list means 0, which must be said once another follows.
  if (parameters.empty()) parameters = "0";
  return first.substr(0, last) + "\x1b[" + parameters + ";" + second.substr(2);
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
  CatchResume();
  HoldTerminalSignals();
  const char* term = std::getenv("TERM");
  std::string refusal = std::string("cannot use the terminal type \"") + (term ? term : "") + "\"";
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    LetSignalsIn();
    ReleaseResume();
    ReleaseEndingSignals();
    throw std::runtime_error(refusal);
  }
  active_ = true;
  // Keys are read from a pad: reading from a pad never makes curses draw,
  // and all drawing goes out through the painter.
  input_ = Capability("cup") != nullptr ? newpad(1, 1) : nullptr;
  if (input_ == nullptr) {
    Restore();
    throw std::runtime_error(refusal + ": it cannot place the cursor");
  }
  cbreak();
  noecho();
  nonl();
  keypad(input_, TRUE);
  for (const KnownSequence& k : kHomeAndEndSequences) {
    if (key_defined(k.bytes) == 0) define_key(k.bytes, k.code);
  }
  // Reads never wait in curses: the key wait sleeps in its own poll.
  wtimeout(input_, 0);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMilliseconds);
  SetUpColors();
  painter_.emplace(Controls());
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Restore() {
  if (!active_) return;
  active_ = false;
  if (painter_) Send(painter_->Release());
  curs_set(1);
  if (input_ != nullptr) delwin(input_);
  endwin();
  LetSignalsIn();
  ReleaseResume();
  ReleaseEndingSignals();
}

// The terminal is asked for its colors as it is started; pairs are no
// concern, since the painter sets foreground and background itself.
void TerminalConsole::SetUpColors() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 16 * kPcBackgrounds) {
    colors_ = ColorMode::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * kPcBackgrounds) {
    colors_ = ColorMode::Eight;
  }
}

TerminalPainter::Controls TerminalConsole::Controls() const {
  TerminalPainter::Controls controls;
  const char* cup = Capability("cup");
  controls.moveTo = [cup](int row, int column) {
    collected.clear();
    tputs(tiparm(cup, row, column), 1, Collect);
    return collected;
  };
  // Terminals of the older kind number their colors the PC way.
  const char* setaf = Capability("setaf");
  const char* setab = Capability("setab");
  bool pcOrder = setaf == nullptr || setab == nullptr;
  if (pcOrder) {
    setaf = Capability("setf");
    setab = Capability("setb");
  }
  controls.setColors = [setaf, setab, pcOrder](int fg, int bg) {
    auto number = [pcOrder](int color) { return pcOrder ? kAnsiForPc[color % 8] + color / 8 * 8 : color; };
    std::string first = fg >= 0 ? Sequence(setaf, number(fg)) : std::string();
    std::string second = bg >= 0 ? Sequence(setab, number(bg)) : std::string();
    return JoinSelectGraphics(first, second);
  };
  controls.moveToColumn = ByNumber("hpa");
  controls.moveToRow = ByNumber("vpa");
  controls.left = Sequence(Capability("cub1"));
  controls.leftBy = ByNumber("cub");
  controls.rightBy = ByNumber("cuf");
  controls.upBy = ByNumber("cuu");
  controls.downBy = ByNumber("cud");
  controls.clearToLineEnd = Sequence(Capability("el"));
  controls.erase = ByNumber("ech");
  // The repeated character goes in as one byte, and some terminals repeat
  // only plain ASCII. A single character may come out as "repeat none
  // more", which a terminal takes as one more.
  if (const char* rep = Capability("rep")) {
    controls.repeat = [rep](char ch, int n) {
      return ch >= ' ' && ch <= '~' && n > 1 ? Sequence(rep, ch, n) : std::string();
    };
  }
  controls.joinSettings = JoinSelectGraphics;
  controls.clearScreen = Sequence(Capability("clear"));
  if (controls.clearScreen.empty()) controls.clearScreen = controls.moveTo(0, 0) + Sequence(Capability("ed"));
  controls.resetAttributes = Sequence(Capability("sgr0"));
  controls.bold = Sequence(Capability("bold"));
  controls.blink = Sequence(Capability("blink"));
  controls.reverse = Sequence(Capability("rev"));
  controls.showCursor = Sequence(Capability("cnorm"));
  controls.hideCursor = Sequence(Capability("civis"));
  controls.blank = StyleOf(0x07);
  // With no colors in use an empty cell is in the terminal's own colors,
  // which is what any clear leaves.
  controls.clearKeepsBackground = tigetflag("bce") > 0 || colors_ == ColorMode::Mono;
  controls.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  for (int b = 0; b < 256; ++b) {
    auto glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(b)));
    wchar_t shown = Encodable(glyph) ? glyph : AsciiStandIn(static_cast<char32_t>(glyph));
    std::mbstate_t state{};
    std::array<char, MB_LEN_MAX> bytes{};
    std::size_t length = std::wcrtomb(bytes.data(), shown, &state);
    controls.glyphs[static_cast<std::size_t>(b)] = std::string(bytes.data(), length);
  }
  return controls;
}

TerminalPainter::Style TerminalConsole::StyleOf(std::uint8_t attr) const {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  TerminalPainter::Style style;
  style.blink = (attr & kBlinkBit) != 0;
  if (colors_ == ColorMode::Sixteen) {
    style.fg = kAnsiForPc[static_cast<std::size_t>(fg)];
  } else {
    // Without bright colors of its own, a terminal shows them bold.
    style.bold = (fg & kBrightBit) != 0;
    if (colors_ == ColorMode::Eight) style.fg = kAnsiForPc[static_cast<std::size_t>(fg & 0x07)];
  }
  if (colors_ == ColorMode::Mono) {
    style.reverse = bg != 0;
  } else {
    style.bg = kAnsiForPc[static_cast<std::size_t>(bg)];
  }
  return style;
}

// All of a key's output leaves in one write, so that it travels as one
// packet over a remote line.
void TerminalConsole::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    // A terminal that takes nothing more has gone; the key wait finds out.
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

bool TerminalConsole::TooSmall() const {
  return COLS < VirtualScreen::kColumns || LINES < VirtualScreen::kRows;
}

void TerminalConsole::Present() {
  TerminalPainter::Frame frame;
  for (int row = 1; row <= VirtualScreen::kRows; ++row) {
    for (int column = 1; column <= VirtualScreen::kColumns; ++column) {
      const VirtualScreen::Cell& cell = screen_.At(column, row);
      frame[static_cast<std::size_t>((row - 1) * VirtualScreen::kColumns + column - 1)] = {
          cell.ch, StyleOf(cell.attr)};
    }
  }
  TerminalPainter::Cursor cursor{screen_.CursorRow() - 1, screen_.CursorColumn() - 1,
                                 screen_.CursorVisible()};
  Send(painter_->Paint(frame, cursor, LINES, COLS));
}

void TerminalConsole::ShowTooSmall() {
  const std::array<std::string, 3> notice = {
      "Korvax needs a terminal of 80 x 25.",
      "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
      "Please make it larger.",
  };
  std::vector<TerminalPainter::Text> texts;
  int top = LINES > static_cast<int>(notice.size()) ? (LINES - static_cast<int>(notice.size())) / 2 : 0;
  for (std::size_t i = 0; i < notice.size() && top + static_cast<int>(i) < LINES; ++i) {
    int width = static_cast<int>(notice[i].size());
    int left = COLS > width ? (COLS - width) / 2 : 0;
    // Never into the last column, where a terminal may wrap or scroll.
    int room = std::max(0, COLS - left - 1);
    texts.push_back({top + static_cast<int>(i), left, notice[i].substr(0, static_cast<std::size_t>(room))});
  }
  Send(painter_->PaintTexts(texts));
}

// Input reported waiting again and again that curses then finds nothing
// in means the terminal is no longer there to answer.
bool TerminalConsole::InputGone() { return ++silentReads_ >= kSilentReadsWhenGone; }

// Curses hands over an Escape alone when the bytes behind it name no key it
// knows. Those bytes are already waiting: they are taken here as one key of
// no meaning, so that they never arrive as letters and commands.
Key TerminalConsole::ReadSequenceAfterEscape() {
  wint_t next = 0;
  int got = wget_wch(input_, &next);
  Key key = Key::Special(KeyKind::Other);
  if (got == ERR) {
    key = Key::Char(kEscape);
  } else if (got == OK && next == kEscape) {
    unget_wch(static_cast<wchar_t>(next));
    key = Key::Char(kEscape);
  } else if (got == OK && next == L'[') {
    // Parameters and intermediates run up to the final byte, @ to ~.
    while (wget_wch(input_, &next) == OK && (next < L'@' || next > L'~')) continue;
  } else if (got == OK && next == L'O') {
    wget_wch(input_, &next);
  }
  return key;
}

Key TerminalConsole::ReadKey() {
  std::optional<Key> key = TakePushedBack();
  while (!key) key = WaitForKey(std::nullopt, -1);
  return *key;
}

std::optional<Key> TerminalConsole::ReadKeyOrWake(const KeyWait& wait) {
  if (std::optional<Key> key = TakePushedBack()) return key;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (wait.milliseconds) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(*wait.milliseconds);
  return WaitForKey(deadline, wait.wakeDescriptor);
}

// Curses is asked for what it has already (a key, the rest of a sequence,
// a change of size it was told of); with nothing there the wait sleeps in
// one poll on the terminal and the wake descriptor until one of them, the
// deadline or a signal ends it.
std::optional<Key> TerminalConsole::WaitForKey(std::optional<std::chrono::steady_clock::time_point> deadline,
                                               int wakeDescriptor) {
  bool redraw = true;
  bool inputReported = false;
  for (;;) {
    ThrowIfSignalled();
    if (resumed) {
      resumed = 0;
      painter_->Forget();
      redraw = true;
    }
    if (redraw) {
      if (TooSmall()) {
        ShowTooSmall();
      } else {
        Present();
      }
      redraw = false;
    }
    wint_t typed = 0;
    int got = wget_wch(input_, &typed);
    if (got == ERR) {
      if (inputReported && InputGone()) throw TerminationRequested{SIGHUP};
      std::array<pollfd, 2> watched = {{{STDIN_FILENO, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}}};
      timespec left{};
      if (deadline) {
        auto remaining = *deadline - std::chrono::steady_clock::now();
        if (remaining <= std::chrono::steady_clock::duration::zero()) return std::nullopt;
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
        left = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
      }
      int ready = ppoll(watched.data(), wakeDescriptor >= 0 ? 2 : 1, deadline ? &left : nullptr,
                        SignalsLetInWhileSleeping());
      if (ready < 0) continue;
      if (ready == 0) return std::nullopt;
      if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw TerminationRequested{SIGHUP};
      inputReported = (watched[0].revents & POLLIN) != 0;
      if (!inputReported) return std::nullopt;
      continue;
    }
    inputReported = false;
    silentReads_ = 0;
    if (got == KEY_CODE_YES && typed == KEY_RESIZE) {
      painter_->Forget();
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
