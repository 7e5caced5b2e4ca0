// morvcfg: configures the door and starts a new game in the current
// directory. On a terminal it asks on the screen; otherwise it reads one
// answer per line from standard input.
#include <iostream>
#include <memory>
#include <sstream>

#include "common/program_end.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "records/game_files.h"
#include "setup/answer_source.h"
#include "setup/setup_program.h"

int main(int argc, char**) {
  using namespace morv;
  if (argc > 1) {
    std::cerr << "morvcfg takes no arguments: run it in the game's directory "
                 "and answer its questions.\n";
    return kExitFailed;
  }
  platform::SystemClock clock;
  records::GameFiles files{records::GameDir(".")};
  std::ostringstream progress, errors;
  std::unique_ptr<platform::Console> console = platform::MakeTerminalConsole();
  const bool on_terminal = console != nullptr;
  std::unique_ptr<setup::AnswerSource> answers;
  if (on_terminal) {
    answers = std::make_unique<setup::ConsoleAnswers>(*console, [] {
      return platform::TerminationRequested() || platform::HangupRequested();
    });
  } else {
    console = platform::MakeHeadlessConsole();
    answers = std::make_unique<setup::StreamAnswers>(std::cin);
  }
  // The terminal belongs to the console until it is closed, so its
  // messages are held back until then.
  int code;
  try {
    code = setup::RunSetup(*console, files, *answers, clock,
                           on_terminal ? progress : std::cout,
                           on_terminal ? errors : std::cerr);
  } catch (const ProgramEnd& end) {
    code = end.exit_code();
  }
  answers.reset();
  console.reset();
  std::cout << progress.str() << std::flush;
  std::cerr << errors.str();
  return code;
}
