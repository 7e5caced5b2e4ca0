// morvcfg: configures the door and starts a new game in the current
// directory. On a terminal it asks on the screen; otherwise it reads one
// answer per line from standard input.
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "setup/answer_source.h"
#include "setup/setup_program.h"

int main(int argc, char**) {
  using namespace morv;
  if (argc > 1) {
    std::cerr << "morvcfg takes no arguments: run it in the game's directory "
                 "and answer its questions.\n";
    return setup::kExitFailed;
  }
  platform::SystemClock clock;
  std::ostringstream progress, errors;
  int code;
  if (std::unique_ptr<platform::Console> console =
          platform::MakeTerminalConsole()) {
    setup::ConsoleAnswers answers(*console, [] {
      return platform::TerminationRequested() || platform::HangupRequested();
    });
    // The terminal belongs to the console until it is closed, so its
    // messages are held back until then.
    code = setup::RunSetup(*console, answers, clock, progress, errors);
  } else {
    std::unique_ptr<platform::Console> headless =
        platform::MakeHeadlessConsole();
    setup::StreamAnswers answers(std::cin);
    code = setup::RunSetup(*headless, answers, clock, std::cout, std::cerr);
  }
  std::cout << progress.str() << std::flush;
  std::cerr << errors.str();
  return code;
}
