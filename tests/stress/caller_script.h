// The scripted caller of the stress test: the caller's screen as plain
// text (ANSI sequences dropped), the prompts of a visit it knows, and the
// answer it gives to each. It does not read the screen's layout: it waits
// until the door has gone quiet and answers the last prompt that stands at
// the end of what came.
#ifndef MORV_TESTS_STRESS_CALLER_SCRIPT_H_
#define MORV_TESTS_STRESS_CALLER_SCRIPT_H_

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace morv::stress {

// Turns the bytes of the line into text: escape sequences and control
// characters other than line ends are dropped. Fed in pieces, it keeps a
// sequence cut between two reads.
class ScreenText {
 public:
  void Feed(std::string_view bytes);
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  enum class State { kText, kEscape, kSequence };
  State state_ = State::kText;
  std::string text_;
};

enum class PromptKind {
  kCommand,     // the command loop's prompt
  kQuit,        // "Are you sure you want to quit?"
  kMusicHeard,  // the music question of the start
  kMusicOff,
  kYesNo,          // any other [Y/n] question
  kAnyKey,         // "Press [ANY KEY]" and "Hit any <KEY>"
  kMore,           // the paged display's More prompt
  kTroopsSent,     // "How many troops will you send (n):"
  kCommandosSent,  // "How many commandos will you send (n):"
  kCoordinateX,
  kCoordinateY,
  kBase,        // "Which base do you attack"
  kButton,      // the troop report's three buttons
  kMapChoice,   // the US maps
  kRoad,        // travel: "Choose one:"
  kNumberLine,  // an amount typed and ended with Enter
  kDigitLine,   // a menu of one digit and Enter
  kDigitKey,    // a menu of one key
  kCityName,    // a spy's city
  kAttackHq,
};

struct Prompt {
  PromptKind kind;
  size_t at;  // where its text starts in the screen text
  size_t end;
};

// The prompt the door waits at: the known prompt that starts last in
// `text`, when no more than a few characters follow it.
std::optional<Prompt> FindPrompt(const std::string& text);

// The whole number after `label` in `text` (e.g. "Total Troops: 95");
// nullopt when the label is missing.
std::optional<long> NumberAfter(const std::string& text,
                                std::string_view label);

}  // namespace morv::stress

#endif  // MORV_TESTS_STRESS_CALLER_SCRIPT_H_
