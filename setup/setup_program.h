// The set-up program: asks the sysop for the door's configuration on one
// screen, writes morv.cfg and morv.bat, and after a key press makes the
// files of a new game, all in the game directory it is given.
#ifndef MORV_SETUP_SETUP_PROGRAM_H_
#define MORV_SETUP_SETUP_PROGRAM_H_

#include <ostream>

#include "common/program_end.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "records/game_files.h"
#include "setup/answer_source.h"

namespace morv::setup {

// Runs the whole set-up on `console`'s page with answers from `answers`,
// for the game of `files`. The closing progress lines (and the command line
// that starts the game here) go to `progress`; failures are described on
// `errors`. Returns kExitOk, or throws ProgramEnd(kExitFailed) when the
// sysop aborted, the input ended or a file could not be written. An abort
// or an ended input leaves every file as it was; a failed write leaves the
// files written before it in place and the failed one as it was.
int RunSetup(platform::Console& console, records::GameFiles& files,
             AnswerSource& answers, platform::Clock& clock,
             std::ostream& progress, std::ostream& errors);

}  // namespace morv::setup

#endif  // MORV_SETUP_SETUP_PROGRAM_H_
