#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "terminal/console.h"
#include "terminal/ending_signals.h"
#include "terminal/terminal_painter.h"

// The curses window type, kept out of this header.
struct _win_st;

namespace korvax {

// The virtual screen on a real terminal through ncursesw, at its top-left
// corner. The object owns the terminal mode: the constructor sets it up, and
// Restore() or the destructor gives the terminal back as it was found.
//
// Signals only set a flag (ending_signals.h): a signal never cuts a file
// access short, and the program ends at its next key wait, or in a wait for
// another program's lock. A key wait
// sleeps until a key, a signal, a change of size or its wake descriptor
// ends it, with no timeout of its own.
class TerminalConsole : public Console {
 public:
  // Throws std::runtime_error when standard input or output is no terminal.
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Shows the screen and waits for a key.
  Key ReadKey() override;
  std::optional<Key> ReadKeyOrWake(const KeyWait& wait) override;

  void Restore();

 private:
  enum class ColorMode { Sixteen, Eight, Mono };

  void SetUpColors();
  TerminalPainter::Controls Controls() const;
  TerminalPainter::Style StyleOf(std::uint8_t attr) const;
  void Send(const std::string& bytes);
  void Present();
  void ShowTooSmall();
  bool TooSmall() const;
  bool InputGone();
  Key ReadSequenceAfterEscape();
  std::optional<Key> WaitForKey(std::optional<std::chrono::steady_clock::time_point> deadline, int wakeDescriptor);

  bool active_ = false;
  // Where keys are read; it is never drawn.
  _win_st* input_ = nullptr;
  ColorMode colors_ = ColorMode::Mono;
  std::optional<TerminalPainter> painter_;
  int silentReads_ = 0;
};

}  // namespace korvax
