// The question sequence and the writing of the configuration and game files.
#include "setup/setup_program.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/basic_number.h"
#include "common/game_files.h"
#include "common/program_end.h"
#include "common/text.h"
#include "platform/dos_file.h"
#include "setup/answer_checks.h"
#include "setup/config_files.h"
#include "setup/new_game.h"
#include "setup/setup_screens.h"
#include "setup/time_seeded_random.h"

namespace morv::setup {
namespace {

constexpr char kAbortAnswer[] = "*";
constexpr int kQuestionColour = 12, kReasonColour = 14, kBoxColour = 5;

class SetupProgram {
 public:
  SetupProgram(platform::Console& console, records::GameFiles& files,
               AnswerSource& answers, platform::Clock& clock,
               std::ostream& progress, std::ostream& errors)
      : console_(console),
        screen_(console.Page()),
        files_(files),
        answers_(answers),
        clock_(clock),
        random_(clock),
        progress_(progress),
        errors_(errors) {}

  ~SetupProgram() { console_.Present(); }

  int Run() {
    AskConfiguration();
    WriteConfiguration();
    DrawCompletionScreen(screen_);
    console_.Present();
    if (!answers_.WaitForKey())
      Fail(
          "the input ended before the key that starts the new game; "
          "no game files were written");
    MakeNewGame();
    return kExitOk;
  }

 private:
  void AskConfiguration() {
    DrawConfigurationScreen(screen_);
    screen_.Color(kQuestionColour, kBoxColour);
    PrintQuestion(screen_, 12, "Which one does your BBS support?    ");
    const double choice = LeadingNumber(Ask(13));
    const BbsType* type = nullptr;
    for (size_t i = 0; i < kBbsTypes.size(); ++i)
      if (choice == static_cast<double>(i + 1)) type = &kBbsTypes[i];
    if (type == nullptr) EndQuietly("the BBS type must be 1, 2, 3 or 4");
    answers_text_[0] = type->drop_file;
    keyword_ = type->keyword;

    ClearQuestionArea(screen_);
    PrintQuestion(screen_, 8, "What is your BBS's name?            ");
    answers_text_[1] = Ask(9);  // "*" is a name like any other here
    PrintQuestion(screen_, 10, "Enter Sysop's First Name");
    answers_text_[2] = UpperCase(AskOrAbort(11));
    PrintQuestion(screen_, 12, "Enter Sysop's Last Name");
    answers_text_[3] = UpperCase(AskOrAbort(13));

    // Both food questions are asked again while either is below 1, with
    // the reason above them.
    for (bool again = false;; again = true) {
      ClearQuestionArea(screen_);
      if (again) ShowReason(8, kFoodTooLow);
      PrintQuestion(screen_, 9, "How many points of food do you want ");
      PrintQuestion(screen_, 10, "the game to start with? (Try 50...) ");
      answers_text_[4] = AskOrAbort(11);
      PrintQuestion(screen_, 12, "How many points of food per day?    ");
      answers_text_[5] = AskOrAbort(13);
      if (LeadingNumber(answers_text_[4]) >= 1 &&
          LeadingNumber(answers_text_[5]) >= 1)
        break;
    }

    // An empty answer anywhere leaves the configuration incomplete; the
    // questions start again from the scoreboard, which says which answer
    // it was.
    EmptyAnswerNote note;
    for (;;) {
      ClearQuestionArea(screen_);
      if (!note.first.empty()) ShowReason(12, note.first);
      if (!note.second.empty()) ShowReason(13, note.second);
      PrintQuestion(screen_, 9, "What is the complete path and file- ");
      PrintQuestion(screen_, 10, "name for your ascii scoreboard?     ");
      answers_text_[6] = AskScoreboard();
      ClearQuestionArea(screen_);
      PrintQuestion(screen_, 9, "If you run a LOCKED com port,");
      PrintQuestion(screen_, 10, "enter speed or 0 for UNLOCKED.");
      locked_speed_ = AskOrAbort(11);
      if (IsComplete(answers_text_)) break;
      note = EmptyAnswerProblem(answers_text_);
    }

    // An empty score file, as a new game's set-up leaves it, holds no
    // scores to ask about.
    if (platform::FileLength(files_.dir.PathOf(kScoreFile)) > 0)
      remove_scores_ = AskRemoveScores();
  }

  // A path the game could not write the bulletin to is refused here, with
  // the reason under the answer; an empty one waits for the check of all
  // seven answers.
  std::string AskScoreboard() {
    for (;;) {
      std::string path = AskOrAbort(11);
      const std::string problem =
          path.empty() ? "" : ScoreboardProblem(files_.dir, path);
      if (problem.empty()) return path;
      ShowReason(12, "");
      ShowReason(13, problem);
    }
  }

  // Asked only when the old game's score file is there: its players'
  // scores would otherwise stand on the new game's scoreboard.
  bool AskRemoveScores() {
    ClearQuestionArea(screen_);
    PrintQuestion(screen_, 9, "The old game's score file morv.scr  ");
    PrintQuestion(screen_, 10, "is still here. Remove it? (Y/N)     ");
    for (;;) {
      if (std::optional<bool> yes = YesOrNo(AskOrAbort(11))) return *yes;
      ShowReason(13, kNotYesOrNo);
    }
  }

  // A reason in the box's yellow, a whole row wide, so it covers an older
  // one; the answers that follow are echoed in the question's colours.
  void ShowReason(int row, std::string_view text) {
    screen_.Color(kReasonColour, kBoxColour);
    screen_.Locate(row, kQuestionColumn);
    screen_.Print(PadRight(text, kAnswerWidth));
    screen_.Color(kQuestionColour, kBoxColour);
  }

  // The field is blanked first, so an answer never mixes with old text.
  std::string Ask(int row) {
    screen_.Locate(row, kQuestionColumn);
    screen_.Print(std::string(kAnswerWidth, ' '));
    screen_.Locate(row, kQuestionColumn);
    console_.Present();
    std::optional<std::string> answer = answers_.ReadAnswer(screen_);
    if (!answer)
      Fail(
          "the input ended before every question was answered; "
          "no files were written");
    return *answer;
  }

  std::string AskOrAbort(int row) {
    std::string answer = Ask(row);
    if (answer == kAbortAnswer) EndQuietly("set-up aborted with \"*\"");
    return answer;
  }

  void WriteConfiguration() {
    WriteFile(kConfigFile, ConfigText(answers_text_));
    WriteFile(kBatchFile, BatchText(keyword_, locked_speed_));
  }

  void WriteFile(const char* name, const std::string& content) {
    const platform::IoResult written =
        platform::WriteWholeFile(files_.dir.PathOf(name), content);
    if (!written.ok()) Fail(files_.dir.Message(written, name));
  }

  void MakeNewGame() {
    // The game is built from the file as it now stands, as the door will
    // read it.
    std::optional<std::vector<std::string>> lines =
        platform::ReadTextLines(files_.dir.PathOf(kConfigFile));
    if (!lines || lines->size() < kConfigLines)
      Fail(std::string(kConfigFile) +
           ": cannot read its seven lines back; no game files were written");
    const int32_t food = RoundHalfEven(LeadingNumber((*lines)[4]));

    screen_.Color(12, 0);
    screen_.Cls();
    Report("Initializing cities....");
    std::string err;
    if (!WriteCityFile(files_, random_, &err)) Fail(err);
    screen_.Color(14, 0);
    Report("Initializing Players....");
    if (!WritePlayerFile(files_, food, random_, &err)) Fail(err);
    screen_.Color(11, 0);
    Report("Writing first newspaper entry....");
    if (!WriteNewsFile(files_, &err)) Fail(err);
    if (remove_scores_) {
      screen_.Color(14, 0);
      Report("Removing the old game's scores....");
      // Scores still queued for the old file go with it.
      if (!platform::RemoveFile(files_.dir.PathOf(kScoreFile)) ||
          !platform::RemoveFile(files_.dir.PathOf(kScoreQueueFile)))
        Fail(std::string(kScoreFile) + ": cannot remove the old game's file");
    }
    MakeFilesOfPlay();
    LogNewGame();
    screen_.Color(13, 0);
    Report("That's it!  The Morvane can now be played.");
    // The hint goes to the script's output only; the guide stays the last
    // word on the screen and there.
    progress_ << "The game's command line on this system: "
              << CommandLineHint(keyword_, locked_speed_) << '\n';
    screen_.Color(10, 0);
    Report(
        "Be sure to read MORVSYS.DOC to enter the correct command line for "
        "your BBS.");
  }

  // The files the nodes make as they play, made here when missing (those
  // there keep what they hold): the slots' locks, the score file and its
  // queue. The game's directory is then whole, so that a sysop can give
  // every file its owner and mode at once, and a node finds each file
  // where it looks first.
  void MakeFilesOfPlay() {
    std::string err;
    if (!files_.slots.Make(&err)) Fail(err);
    for (const char* name : {kScoreFile, kScoreQueueFile}) {
      const platform::IoResult made =
          platform::EnsureFileSize(files_.dir.PathOf(name), 0);
      if (!made.ok()) Fail(files_.dir.Message(made, name));
    }
  }

  // The game's log, where the door writes each visit, starts with the
  // game: a sysop reading it sees when the game he reads about began.
  void LogNewGame() {
    const platform::LocalTime now = clock_.Now();
    char line[64];
    std::snprintf(line, sizeof line,
                  "%04d-%02d-%02d %02d:%02d:%02d morvcfg: a new game made",
                  now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    const platform::IoResult written =
        platform::AppendTextLine(files_.dir.PathOf(kLogFile), line);
    // The game is made without it: the door makes the log at its first
    // visit.
    if (!written.ok()) errors_ << "morvcfg: " << written.message << '\n';
  }

  void Report(const char* line) {
    screen_.PrintLine(line);
    progress_ << line << '\n';
  }

  [[noreturn]] void Fail(const std::string& why) {
    errors_ << "morvcfg: " << why << '\n';
    throw ProgramEnd(kExitFailed);
  }

  // Nothing is shown on the screen; a script is still told why it stopped.
  [[noreturn]] void EndQuietly(const std::string& why) {
    if (answers_.scripted())
      errors_ << "morvcfg: " << why << "; no files were written\n";
    throw ProgramEnd(kExitFailed);
  }

  platform::Console& console_;
  platform::ScreenWriter screen_;
  records::GameFiles& files_;
  AnswerSource& answers_;
  platform::Clock& clock_;
  TimeSeededRandom random_;
  std::ostream& progress_;
  std::ostream& errors_;
  ConfigAnswers answers_text_;
  std::string keyword_;
  std::string locked_speed_;
  bool remove_scores_ = false;
};

}  // namespace

int RunSetup(platform::Console& console, records::GameFiles& files,
             AnswerSource& answers, platform::Clock& clock,
             std::ostream& progress, std::ostream& errors) {
  return SetupProgram(console, files, answers, clock, progress, errors).Run();
}

}  // namespace morv::setup
