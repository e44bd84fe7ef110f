#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key.h"
#include "terminal/virtual_screen.h"

namespace korvax::toolkit {

enum class Button : std::uint8_t { Ok, Cancel, Yes, No };

// What one box shows. fieldWidth is the visible width of the input line,
// 0 for a box without one.
struct BoxContent {
  std::string_view title;
  std::string_view text;
  std::vector<Button> buttons;
  int fieldWidth = 0;
};

// The lines of a "|"-separated text, each wrapped to width columns at blanks
// (a word wider than the box is split). Blanks at a wrap point are dropped;
// all others, leading and trailing ones included, are kept.
std::vector<std::string> WrapText(std::string_view text, int width);

// One modal box on the screen: centred, never larger than the screen, with
// the title on its top border. Opening it saves the cells it covers and the
// cursor; Close() gives them back. Close() is not left to the destructor: a
// test whose key script runs out reads the box while the exception unwinds.
class DialogBox {
 public:
  static constexpr int kMaxInnerWidth = VirtualScreen::kColumns - 8;
  static constexpr int kMinInnerWidth = 20;

  DialogBox(VirtualScreen& screen, const BoxContent& content);

  // Draws the frame, the visible text lines and the buttons; focused is an
  // index into the buttons, or -1 when none has the focus.
  void Draw(int focused);
  // Draws the visible part of the input line, highlighted when selected,
  // and, when it has the focus, puts the cursor at cursorOffset within it.
  void DrawField(std::string_view visible, int cursorOffset, bool focused, bool selected);
  // Up, Down, Page Up and Page Down move through a text taller than the box;
  // true when the key was one of them.
  bool ScrollKey(const Key& key);
  void Close();

  int FieldWidth() const { return fieldWidth_; }

 private:
  void Fill(int row, std::uint8_t attr);
  void Put(int column, int row, std::string_view bytes, std::uint8_t attr);

  VirtualScreen& screen_;
  std::string title_;
  std::vector<std::string> lines_;
  std::vector<Button> buttons_;
  int fieldWidth_;
  int left_ = 1;
  int top_ = 1;
  int width_ = 0;
  int height_ = 0;
  int textRows_ = 0;
  std::size_t firstLine_ = 0;

  std::vector<VirtualScreen::Cell> covered_;
  int cursorColumn_;
  int cursorRow_;
  bool cursorVisible_;
  std::uint8_t attr_;
};

}  // namespace korvax::toolkit
