// The answer checks and their reasons.
#include "setup/answer_checks.h"

#include "common/text.h"
#include "platform/dos_file.h"

namespace morv::setup {

std::string ScoreboardProblem(const records::GameDir& dir,
                              std::string_view path) {
  if (Trim(path).empty()) return kNoScoreboardName;  // blanks only
  const std::string resolved = platform::ResolveDosPath(dir.PathOf(path));
  if (platform::IsDirectory(resolved))
    return "That is a folder: add a file name.";
  const size_t slash = resolved.find_last_of('/');
  if (slash != std::string::npos) {
    // "/name" is a file in the root folder.
    const std::string folder = slash == 0 ? "/" : resolved.substr(0, slash);
    if (!platform::IsDirectory(folder)) return "That folder does not exist.";
  }
  // A trial file beside the bulletin, removed again at once.
  platform::TempFile trial(resolved);
  if (!trial.ok()) return "That folder cannot be written to.";
  return "";
}

EmptyAnswerNote EmptyAnswerProblem(const ConfigAnswers& answers) {
  constexpr char kStartAgain[] = "Type * to stop, then start again.";
  if (answers[1].empty())
    return {"The BBS's name was left empty.", kStartAgain};
  if (answers[2].empty())
    return {"The sysop's first name was empty.", kStartAgain};
  if (answers[3].empty())
    return {"The sysop's last name was empty.", kStartAgain};
  if (answers[6].empty()) return {"", kNoScoreboardName};
  return {};
}

std::optional<bool> YesOrNo(std::string_view answer) {
  const std::string word = UpperCase(Trim(answer));
  if (word == "Y" || word == "YES") return true;
  if (word == "N" || word == "NO") return false;
  return std::nullopt;
}

}  // namespace morv::setup
