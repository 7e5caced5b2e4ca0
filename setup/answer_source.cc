// Reading answers from the keyboard or from a script.
#include "setup/answer_source.h"

namespace morv::setup {
namespace {

// Long enough that an idle prompt wakes rarely; Wait returns early on a key.
constexpr int kKeyWaitMs = 500;

constexpr char kCtrlC = 0x03;
constexpr char kBackspace = '\b';
constexpr char kDelete = 0x7F;

// The answer field from the cursor on; it ends at the screen's edge when it
// starts late on the row.
size_t FieldWidth(const Screen& screen) {
  const int room = Screen::kColumns - screen.column() + 1;
  return static_cast<size_t>(room < kAnswerWidth ? room : kAnswerWidth);
}

}  // namespace

std::string ConsoleAnswers::NextKey() {
  for (;;) {
    if (input_ended_ && input_ended_()) return "";
    std::string key = console_.PollKey();
    if (key.size() == 1 && key[0] == kCtrlC) return "";
    if (!key.empty()) return key;
    console_.Wait(kKeyWaitMs);
  }
}

std::optional<std::string> ConsoleAnswers::ReadAnswer(Screen& screen) {
  const int row = screen.row();
  const int start = screen.column();
  const size_t width = FieldWidth(screen);
  std::string answer;
  for (;;) {
    const std::string key = NextKey();
    if (key.empty()) return std::nullopt;
    if (key.size() != 1) continue;  // extended key: 0 and a scan code
    const char c = key[0];
    if (c == '\r' || c == '\n') return answer;
    if (c == kBackspace || c == kDelete) {
      if (answer.empty()) continue;
      answer.pop_back();
      screen.Locate(row, start + static_cast<int>(answer.size()));
      screen.Print(" ");
      screen.Locate(row, start + static_cast<int>(answer.size()));
      continue;
    }
    if (static_cast<unsigned char>(c) < 32) continue;
    if (answer.size() >= width) {
      console_.Bell();
      continue;
    }
    answer += c;
    screen.Print(std::string_view(&c, 1));
  }
}

bool ConsoleAnswers::WaitForKey() { return !NextKey().empty(); }

std::optional<std::string> StreamAnswers::ReadAnswer(Screen& screen) {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  screen.Print(std::string_view(line).substr(0, FieldWidth(screen)));
  return line;
}

}  // namespace morv::setup
