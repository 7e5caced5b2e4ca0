// Checks of the sysop's answers that are refused or sent back, each with
// the reason shown in the question box (36 columns a line).
#ifndef MORV_SETUP_ANSWER_CHECKS_H_
#define MORV_SETUP_ANSWER_CHECKS_H_

#include <optional>
#include <string>
#include <string_view>

#include "records/game_dir.h"
#include "setup/config_files.h"

namespace morv::setup {

// Shown above the food questions when they are asked again.
inline constexpr char kFoodTooLow[] = "Type a number of at least 1.";

// Shown when the scoreboard answer names no file.
inline constexpr char kNoScoreboardName[] = "Type the scoreboard's file name.";

// Why the scoreboard cannot be written where `path` names it (relative to
// the game's directory `dir`, as the game opens it), or "" when it can;
// blanks alone name no file. The folder (the path up to its last "/" or
// "\", else the game's directory) must exist and take a new file, since the
// game replaces the bulletin through a file made beside it; the path must not
// name a folder. Names match without regard to case, as the game opens them.
std::string ScoreboardProblem(const records::GameDir& dir,
                              std::string_view path);

// Why an answer to the seven configuration questions is still empty, as two
// rows for the scoreboard question that is asked again; both "" when every
// answer is there.
struct EmptyAnswerNote {
  std::string first, second;
};
EmptyAnswerNote EmptyAnswerProblem(const ConfigAnswers& answers);

// "Y" or "YES" is true, "N" or "NO" false, in any case and with blanks
// around; nullopt for anything else.
std::optional<bool> YesOrNo(std::string_view answer);
inline constexpr char kNotYesOrNo[] = "Type Y or N.";

}  // namespace morv::setup

#endif  // MORV_SETUP_ANSWER_CHECKS_H_
