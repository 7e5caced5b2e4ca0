// Where the sysop's typed answers come from: the console keyboard, with the
// answer echoed and editable on the screen, or the lines of a script on
// standard input when no terminal is attached.
#ifndef MORV_SETUP_ANSWER_SOURCE_H_
#define MORV_SETUP_ANSWER_SOURCE_H_

#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/field_input.h"
#include "platform/screen_writer.h"

namespace morv::setup {

// Answers are typed into a field of this many columns; a longer answer
// scrolls inside it, up to platform::kMaxFieldLength characters.
inline constexpr int kAnswerWidth = 36;

class AnswerSource {
 public:
  virtual ~AnswerSource() = default;

  // Reads one whole answer at the screen's cursor, Enter ending it.
  // nullopt when the input has ended before an answer was complete.
  virtual std::optional<std::string> ReadAnswer(
      platform::ScreenWriter& screen) = 0;

  // Waits for any key and throws it away; false when the input has ended.
  virtual bool WaitForKey() = 0;

  // True when nobody watches the screen and answers come from a script.
  virtual bool scripted() const = 0;
};

// Keys from the console, typed into the answer field as platform::ReadField
// reads them. Ctrl-C, or `input_ended` turning true (the terminal hung up,
// the program was told to stop), ends the input. Waits on the console
// between polls, so an idle prompt costs nothing.
class ConsoleAnswers : public AnswerSource {
 public:
  explicit ConsoleAnswers(platform::Console& console,
                          std::function<bool()> input_ended = {})
      : console_(console), input_ended_(std::move(input_ended)) {}

  std::optional<std::string> ReadAnswer(
      platform::ScreenWriter& screen) override;
  bool WaitForKey() override;
  bool scripted() const override { return false; }

 private:
  platform::Console& console_;
  std::function<bool()> input_ended_;
};

// One answer per line of the stream, a trailing CR removed. The answer is
// shown in its field as a typed one would be; the whole line is the answer.
// WaitForKey takes no input.
class StreamAnswers : public AnswerSource {
 public:
  explicit StreamAnswers(std::istream& in) : in_(in) {}

  std::optional<std::string> ReadAnswer(
      platform::ScreenWriter& screen) override;
  bool WaitForKey() override { return true; }
  bool scripted() const override { return true; }

 private:
  std::istream& in_;
};

}  // namespace morv::setup

#endif  // MORV_SETUP_ANSWER_SOURCE_H_
