// Typed lines in a scrolling field.
#include "platform/field_input.h"

namespace morv::platform {
namespace {

// Long enough that an idle prompt wakes rarely; Wait returns early on a key.
constexpr int kKeyWaitMs = 500;

constexpr char kCtrlC = 0x03;
constexpr char kBackspace = '\b';
constexpr char kDelete = 0x7F;

}  // namespace

std::string FieldView(std::string_view text, int width) {
  const size_t room = width > 1 ? static_cast<size_t>(width - 1) : 0;
  if (text.size() <= room) return std::string(text);
  return std::string(text.substr(text.size() - room));
}

std::string NextKey(Console& console,
                    const std::function<bool()>& input_ended) {
  for (;;) {
    if (input_ended && input_ended()) return "";
    std::string key = console.PollKey();
    if (key.size() == 1 && key[0] == kCtrlC) return "";
    if (!key.empty()) return key;
    // A terminal that closed sends no more keys: waiting on would be for
    // ever (a hang-up signal comes only from a controlling terminal).
    if (console.TerminalLost()) return "";
    console.Wait(kKeyWaitMs);
  }
}

std::optional<std::string> ReadField(Console& console, ScreenWriter& screen,
                                     int width,
                                     const std::function<bool()>& input_ended) {
  const int row = screen.row();
  const int start = screen.column();
  if (width < 2) width = 2;
  std::string answer;
  std::string shown;
  for (;;) {
    const std::string key = NextKey(console, input_ended);
    if (key.empty()) return std::nullopt;
    if (key.size() != 1) continue;  // extended key: 0 and a scan code
    const char c = key[0];
    if (c == '\r' || c == '\n') return answer;
    if (c == kBackspace || c == kDelete) {
      if (answer.empty()) continue;
      answer.pop_back();
    } else if (static_cast<unsigned char>(c) < 32) {
      continue;
    } else if (answer.size() >= kMaxFieldLength) {
      console.Bell();
      continue;
    } else {
      answer += c;
    }
    // Only what changed is drawn: the field's old text is overwritten and
    // what it held beyond the new text is blanked.
    const std::string view = FieldView(answer, width);
    std::string draw = view;
    if (shown.size() > view.size())
      draw.append(shown.size() - view.size(), ' ');
    screen.Locate(row, start);
    screen.Print(draw);
    screen.Locate(row, start + static_cast<int>(view.size()));
    shown = view;
  }
}

}  // namespace morv::platform
