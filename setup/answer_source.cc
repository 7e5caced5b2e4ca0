// Reading answers from the keyboard or from a script.
#include "setup/answer_source.h"

namespace morv::setup {
namespace {

// The answer field from the cursor on; it ends at the screen's edge when it
// starts late on the row.
int FieldWidth(const platform::ScreenWriter& screen) {
  const int room = platform::ScreenWriter::kColumns - screen.column() + 1;
  return room < kAnswerWidth ? room : kAnswerWidth;
}

}  // namespace

std::optional<std::string> ConsoleAnswers::ReadAnswer(
    platform::ScreenWriter& screen) {
  return platform::ReadField(console_, screen, FieldWidth(screen),
                             input_ended_);
}

bool ConsoleAnswers::WaitForKey() {
  return !platform::NextKey(console_, input_ended_).empty();
}

std::optional<std::string> StreamAnswers::ReadAnswer(
    platform::ScreenWriter& screen) {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  screen.Print(platform::FieldView(line, FieldWidth(screen)));
  return line;
}

}  // namespace morv::setup
