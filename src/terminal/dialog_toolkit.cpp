#include "terminal/dialog_toolkit.h"

#include <algorithm>

#include "terminal/dialog_box.h"

namespace korvax::toolkit {
namespace {

// No text of the game is longer.
constexpr std::size_t kLongestText = 255;
// Room for "-2147483648" with a few blanks around it.
constexpr std::size_t kNumberLength = 16;
// Terminals send DEL for the Backspace key.
constexpr std::uint8_t kDelete = 127;

// The text of an input line, the edit position in it, the first character
// shown when the text is wider than the field, and whether the text is
// selected. A pre-filled text starts selected, as in any edit box: the first
// character typed replaces it, Backspace or Delete clears it, and a cursor
// key drops the selection to edit the text in place.
class LineEditor {
 public:
  LineEditor(std::string_view text, std::size_t maxLength)
      : text_(text.substr(0, maxLength)), cursor_(text_.size()), maxLength_(maxLength), selected_(!text_.empty()) {}

  const std::string& Text() const { return text_; }

  void Apply(const Key& key) {
    switch (key.kind) {
      case KeyKind::Character: return Type(key.ch);
      case KeyKind::Left:
        selected_ = false;
        cursor_ -= cursor_ > 0 ? 1 : 0;
        return;
      case KeyKind::Right:
        selected_ = false;
        cursor_ += cursor_ < text_.size() ? 1 : 0;
        return;
      case KeyKind::Home:
        selected_ = false;
        cursor_ = 0;
        return;
      case KeyKind::End:
        selected_ = false;
        cursor_ = text_.size();
        return;
      case KeyKind::Delete:
        if (selected_) return Clear();
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
        return;
      default: return;
    }
  }

  void Show(DialogBox& box, bool focused) {
    auto width = static_cast<std::size_t>(box.FieldWidth());
    if (cursor_ < first_) first_ = cursor_;
    if (cursor_ >= first_ + width) first_ = cursor_ + 1 - width;
    box.DrawField(std::string_view(text_).substr(first_), static_cast<int>(cursor_ - first_), focused, selected_);
  }

 private:
  void Type(std::uint8_t ch) {
    if (ch == kBackspace || ch == kDelete) {
      if (selected_) return Clear();
      if (cursor_ > 0) text_.erase(--cursor_, 1);
    } else if (ch == kCtrlU) {
      Clear();
    } else if (ch >= ' ') {
      if (selected_) Clear();
      if (text_.size() < maxLength_) text_.insert(cursor_++, 1, static_cast<char>(ch));
    }
  }

  void Clear() {
    text_.clear();
    cursor_ = 0;
    first_ = 0;
    selected_ = false;
  }

  std::string text_;
  std::size_t cursor_;
  std::size_t maxLength_;
  std::size_t first_ = 0;
  bool selected_;
};

// The focus of a prompt: the input line or one of its two buttons.
enum PromptFocus : int { kOnLine = -1, kOnOk = 0, kOnCancel = 1 };

// Runs a prompt until it is cancelled or accept() takes the text; accept()
// may show its own message and keep the prompt open.
template <typename Accept>
std::optional<std::string> RunPrompt(Console& console, std::string_view title, std::string_view prompt,
                                     std::string_view defaultText, std::size_t maxLength, Accept accept) {
  std::size_t length = std::min(maxLength, kLongestText);
  LineEditor line(defaultText, length);
  DialogBox box(console.Screen(),
                {title, prompt, {Button::Ok, Button::Cancel}, static_cast<int>(length) + 1});
  int focus = kOnLine;
  for (;;) {
    box.Draw(focus);
    line.Show(box, focus == kOnLine);
    Key key = console.ReadKey();
    if (key.IsChar(kEscape) || (key.IsChar(kEnter) && focus == kOnCancel)) {
      box.Close();
      return std::nullopt;
    }
    if (key.IsChar(kEnter)) {
      if (accept(line.Text())) {
        box.Close();
        return line.Text();
      }
      focus = kOnLine;
    } else if (key.IsChar(kTab)) {
      focus = focus == kOnLine ? kOnOk : focus == kOnOk ? kOnCancel : kOnLine;
    } else if (box.ScrollKey(key)) {
      continue;
    } else if (focus == kOnLine) {
      line.Apply(key);
    } else if (key.kind == KeyKind::Left || key.kind == KeyKind::Right) {
      focus = focus == kOnOk ? kOnCancel : kOnOk;
    }
  }
}

// Runs a box of buttons; gives the index of the button chosen, or -1 for
// Escape. Y and N choose the first and second button of a Yes/No box.
int RunButtons(Console& console, std::string_view title, std::string_view text,
               std::vector<Button> buttons) {
  bool yesNo = buttons.front() == Button::Yes;
  int count = static_cast<int>(buttons.size());
  DialogBox box(console.Screen(), {title, text, std::move(buttons), 0});
  int focus = 0;
  for (;;) {
    box.Draw(focus);
    Key key = console.ReadKey();
    int chosen = -2;
    if (key.IsChar(kEscape)) chosen = -1;
    else if (key.IsChar(kEnter)) chosen = focus;
    else if (yesNo && (key.IsChar('Y') || key.IsChar('y'))) chosen = 0;
    else if (yesNo && (key.IsChar('N') || key.IsChar('n'))) chosen = 1;
    else if (key.IsChar(kTab) || key.kind == KeyKind::Right) focus = (focus + 1) % count;
    else if (key.kind == KeyKind::Left) focus = (focus + count - 1) % count;
    else box.ScrollKey(key);
    if (chosen != -2) {
      box.Close();
      return chosen;
    }
  }
}

}  // namespace

std::optional<std::string> InputText(Console& console, std::string_view title, std::string_view prompt,
                                     std::string_view defaultText, std::size_t maxLength) {
  return RunPrompt(console, title, prompt, defaultText, maxLength, [](const std::string&) { return true; });
}

std::optional<std::int32_t> InputNumber(Console& console, std::string_view title, std::string_view prompt,
                                        std::int32_t defaultValue, std::int32_t minimum,
                                        std::int32_t maximum, NumberReading read, std::string_view refusal,
                                        const MessageObserver& onRefusal) {
  std::optional<std::int32_t> value;
  auto accept = [&](const std::string& text) {
    value = read(text);
    if (value && *value >= minimum && *value <= maximum) return true;
    constexpr std::string_view kTitle = " Invalid Entry ";
    if (onRefusal) onRefusal(kTitle, refusal);
    Message(console, kTitle, refusal);
    return false;
  };
  if (!RunPrompt(console, title, prompt, std::to_string(defaultValue), kNumberLength, accept))
    return std::nullopt;
  return value;
}

void Message(Console& console, std::string_view title, std::string_view text) {
  RunButtons(console, title, text, {Button::Ok});
}

Key Notice(Console& console, std::string_view title, std::string_view text) {
  DialogBox box(console.Screen(), {title, text, {Button::Ok}, 0});
  box.Draw(0);
  Key key = console.ReadKey();
  box.Close();
  return key;
}

bool YesNo(Console& console, std::string_view title, std::string_view text) {
  return RunButtons(console, title, text, {Button::Yes, Button::No}) == 0;
}

bool OkCancel(Console& console, std::string_view title, std::string_view text) {
  return RunButtons(console, title, text, {Button::Ok, Button::Cancel}) == 0;
}

}  // namespace korvax::toolkit
