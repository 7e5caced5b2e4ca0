// kill -9 of the game door at random moments while it writes: during the
// log-in (the new player's record, the news line), during the quit (the
// city and the player saved, the scores), while it leaves (the drop file
// written back) and during the save after a hang-up. Whatever the moment,
// every file of the game directory and the drop file must be as before the
// step or as after it, never torn: text files whole, every field of every
// record whole; at most a temporary file of a rewrite is left beside its
// file. Then the next caller plays on them.
//
// MORV_KILL_TEST_DIR names the folder in which the game directory is made
// (a mount of a network volume, say); the temporary folder when unset.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::e2e {
namespace {

using Files = std::map<std::string, std::string>;
using Clock = std::chrono::steady_clock;

constexpr char kPrompt[] =
    "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <";
constexpr char kQuitQuestion[] = "Are you sure you want to quit? [Y/n]";
constexpr char kScoresHeading[] = "Name                           Score";
constexpr size_t kScoreRecordSize = 43;

// The drop file with its two time lines (seconds and minutes left) blanked:
// a rewrite a minute later writes other figures there.
std::string WithoutTimeLines(const std::string& text) {
  std::vector<std::string> lines = CrLfLines(text);
  if (lines.size() >= 19) lines[17] = lines[18] = "*";
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string WithoutDigits(std::string text) {
  for (char& c : text)
    if (c >= '0' && c <= '9') c = '#';
  return text;
}

// The files as each step of the visit leaves them.
enum Step { kBefore, kAtPrompt, kAtScores, kAfter, kAfterHangUp };

// Where the fields of the records begin, and the record's size.
const std::vector<size_t> kPlayerFields = {
    player::kName,       player::kFood,      player::kFuel,
    player::kTroops,     player::kCommandos, player::kSpies,
    player::kCityNumber, player::kSearchMap, player::kScore,
    player::kHqCity,     player::kHqForces,  kPlayerRecordSize};
const std::vector<size_t> kCityFields = {
    0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, kCityRecordSize};

// What a killed run left, checked against the states the visit passes.
class StateCheck {
 public:
  explicit StateCheck(const std::vector<Files>& states) : states_(states) {}

  // "" when every file is as in one of `allowed` (for the record files,
  // record by record); else what is torn.
  std::string Check(const Files& found, const std::vector<Step>& allowed,
                    int* temporaries) const {
    static const std::regex kTemporary(R"(\.(.+)\.[A-Za-z0-9]{6})");
    std::string faults;
    std::set<std::string> names;
    for (Step step : allowed)
      for (const auto& [name, bytes] : states_[step]) names.insert(name);
    for (const auto& [name, bytes] : found) {
      std::smatch match;
      if (names.count(name) == 0) {
        if (std::regex_match(name, match, kTemporary) &&
            names.count(match[1].str()) == 1) {
          ++*temporaries;
          continue;
        }
        faults += name + ": a file that no step of the visit writes\n";
        continue;
      }
      // The slot lock file only tells who is playing now: its lock goes
      // with the killed program, and a note half written names no one.
      if (name == "morv.lck") continue;
      if (name == "player.dat" || name == "cityinfo.dat") {
        faults += CheckRecords(
            name, bytes, name == "player.dat" ? kPlayerFields : kCityFields,
            allowed);
        continue;
      }
      // A score on its way to the score file waits in morv.scq until the
      // next update puts it in: queued, it is not lost.
      if (name == "morv.scq") {
        if (!OnlyQueuedScores(bytes))
          faults += name + ": holds more than the caller's queued score\n";
        continue;
      }
      bool matched = false;
      for (Step step : allowed) {
        auto it = states_[step].find(name);
        // The score file is made empty, to be locked, before its first
        // scores are written: empty, it holds no scores, as before.
        if (it == states_[step].end())
          matched = matched || (name == "morv.scr" && bytes.empty());
        else
          matched = matched || Same(name, it->second, bytes);
      }
      if (!matched) faults += name + ": neither as before nor as after\n";
    }
    for (const std::string& name : names) {
      bool everywhere = true;
      for (Step step : allowed)
        everywhere = everywhere && states_[step].count(name) == 1;
      if (everywhere && found.count(name) == 0) faults += name + ": gone\n";
    }
    return faults;
  }

 private:
  // Empty slots, or the caller's score as the quit records it in his.
  bool OnlyQueuedScores(const std::string& bytes) const {
    const std::string& mine = states_[kAtScores].at("morv.scr");
    const std::string empty(kScoreRecordSize, '\0');
    if (mine.size() != kScoreRecordSize || bytes.size() % kScoreRecordSize != 0)
      return false;
    for (size_t at = 0; at < bytes.size(); at += kScoreRecordSize)
      if (bytes.compare(at, kScoreRecordSize, mine) != 0 &&
          bytes.compare(at, kScoreRecordSize, empty) != 0)
        return false;
    return true;
  }

  static bool Same(const std::string& name, const std::string& want,
                   const std::string& got) {
    if (name == "DOOR.SYS")
      return WithoutTimeLines(want) == WithoutTimeLines(got);
    // A news line tells the time of day of the log-in.
    if (name == "news.dat") return WithoutDigits(want) == WithoutDigits(got);
    return want == got;
  }

  // Each field of each record must be whole as one state has it: a step
  // may save a record more than once (the log-in writes the new player,
  // then his search map), but every save writes its record whole.
  std::string CheckRecords(const std::string& name, const std::string& bytes,
                           const std::vector<size_t>& fields,
                           const std::vector<Step>& allowed) const {
    size_t length = states_[kBefore].at(name).size();
    if (bytes.size() != length)
      return name + ": " + std::to_string(bytes.size()) + " bytes, not " +
             std::to_string(length) + "\n";
    const size_t size = fields.back();
    std::string faults;
    for (size_t at = 0; at < length; at += size) {
      for (size_t f = 0; f + 1 < fields.size(); ++f) {
        size_t offset = at + fields[f], width = fields[f + 1] - fields[f];
        bool matched = false;
        for (Step step : allowed)
          matched = matched || states_[step].at(name).compare(
                                   offset, width, bytes, offset, width) == 0;
        if (!matched)
          faults += name + ": record " + std::to_string(at / size + 1) +
                    ", the field at byte " + std::to_string(fields[f]) +
                    " is torn\n";
      }
    }
    return faults;
  }

  const std::vector<Files>& states_;
};

std::string GameDirParent() {
  const char* parent = std::getenv("MORV_KILL_TEST_DIR");
  if (parent != nullptr && *parent != '\0') return parent;
  return std::filesystem::temp_directory_path().string();
}

class KillTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
    dir_.UseDropFile("DOOR.SYS", RemoteDoorSys(52));
    states_.push_back(StateFiles());
  }

  // The files as a step leaves them. A rewrite's temporary file, made
  // before its rewrite and named anew by each run, is no file of a step.
  Files StateFiles() const {
    static const std::regex kTemporary(R"(\..+\.[A-Za-z0-9]{6})");
    Files files = dir_.Files();
    std::erase_if(files, [](const auto& file) {
      return std::regex_match(file.first, kTemporary);
    });
    return files;
  }

  // Puts the game directory back as `files` leave it.
  void Restore(const Files& files) {
    for (const auto& [name, bytes] : dir_.Files())
      if (files.count(name) == 0) dir_.Remove(name);
    for (const auto& [name, bytes] : files) dir_.Write(name, bytes);
  }

  // Starts a call and answers up to the music question.
  void StartCall(PtyTerminal& term) {
    ASSERT_TRUE(term.Start(MORV60_PATH, {"morv.cfg"}, dir_.path()));
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText(kMusicQuestion)) << term.Dump();
  }

  void LogIn(PtyTerminal& term) {
    term.Send("n");
    ASSERT_TRUE(term.WaitForText("JOHN SMITH logged into the game"))
        << term.Dump();
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText(std::string(kPrompt) + "S>")) << term.Dump();
  }

  void AskToQuit(PtyTerminal& term) {
    term.Send("Q");
    ASSERT_TRUE(term.WaitForText(kQuitQuestion)) << term.Dump();
  }

  // After the quit: the scores, and a key to leave.
  void WaitForScores(PtyTerminal& term) {
    ASSERT_TRUE(term.WaitForText(kScoresHeading)) << term.Dump();
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
  }

  GameDir dir_{GameDirParent()};
  std::vector<Files> states_;  // by Step
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

void SleepMicroseconds(long us) {
  struct timespec pause = {us / 1000000, (us % 1000000) * 1000};
  nanosleep(&pause, nullptr);
}

TEST_F(KillTest, FilesAreAsBeforeOrAsAfterWhereverTheDoorIsKilled) {
  // An uninterrupted visit gives the states and how long each step writes.
  double login_ms = 0, quit_ms = 0, leave_ms = 0, hangup_ms = 0;
  {
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(StartCall(term));
    Clock::time_point start = Clock::now();
    ASSERT_NO_FATAL_FAILURE(LogIn(term));
    login_ms = MillisecondsSince(start);
    states_.push_back(StateFiles());
    ASSERT_NO_FATAL_FAILURE(AskToQuit(term));
    start = Clock::now();
    term.Send("Y");
    ASSERT_NO_FATAL_FAILURE(WaitForScores(term));
    quit_ms = MillisecondsSince(start);
    states_.push_back(StateFiles());
    start = Clock::now();
    term.Send(" ");
    ASSERT_EQ(0, term.WaitForExit()) << term.Dump();
    leave_ms = MillisecondsSince(start);
    states_.push_back(StateFiles());
  }
  ASSERT_NE(states_[kBefore].at("DOOR.SYS"), states_[kAfter].at("DOOR.SYS"));
  ASSERT_EQ(states_[kBefore].at("DOOR.SYS"), states_[kAtScores].at("DOOR.SYS"));
  ASSERT_NE(states_[kBefore].at("player.dat"),
            states_[kAtPrompt].at("player.dat"));
  ASSERT_NE(states_[kAtPrompt].at("player.dat"),
            states_[kAtScores].at("player.dat"));
  {
    // A hang-up at the prompt saves the player and writes the drop file.
    Restore(states_[kBefore]);
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(StartCall(term));
    ASSERT_NO_FATAL_FAILURE(LogIn(term));
    Clock::time_point start = Clock::now();
    term.Signal(SIGHUP);
    ASSERT_EQ(0, term.WaitForExit()) << term.Dump();
    hangup_ms = MillisecondsSince(start);
    states_.push_back(StateFiles());
  }

  struct Phase {
    const char* name;
    double window_ms;
    std::vector<Step> allowed;  // the state before the step, then after
  };
  const Phase phases[] = {
      {"log-in", login_ms, {kBefore, kAtPrompt}},
      {"quit", quit_ms, {kAtPrompt, kAtScores}},
      {"leave", leave_ms, {kAtScores, kAfter}},
      {"hang-up", hangup_ms, {kAtPrompt, kAfterHangUp}},
  };
  constexpr int kRunsPerPhase = 8;
  std::random_device device;
  unsigned seed = device();
  std::mt19937 random(seed);
  StateCheck check(states_);
  int temporaries = 0, killed_running = 0, untouched = 0, finished = 0;
  for (const Phase& phase : phases) {
    const std::string name = phase.name;
    for (int run = 0; run < kRunsPerPhase; ++run) {
      // Each run starts a new game afresh and plays up to the step.
      Restore(states_[kBefore]);
      PtyTerminal term;
      ASSERT_NO_FATAL_FAILURE(StartCall(term));
      if (name != "log-in") {
        ASSERT_NO_FATAL_FAILURE(LogIn(term));
      }
      if (name == "quit" || name == "leave") {
        ASSERT_NO_FATAL_FAILURE(AskToQuit(term));
      }
      if (name == "leave") {
        term.Send("Y");
        ASSERT_NO_FATAL_FAILURE(WaitForScores(term));
      }
      Files before = dir_.Files();
      // Most moments early in the step, where its writes are.
      double u = std::uniform_real_distribution<double>(0, 1)(random);
      long delay_us = static_cast<long>(u * u * phase.window_ms * 1000 * 1.2);
      if (name == "log-in")
        term.Send("n");
      else if (name == "quit")
        term.Send("Y");
      else if (name == "leave")
        term.Send(" ");
      else
        term.Signal(SIGHUP);
      SleepMicroseconds(delay_us);
      bool running = term.Running();
      term.Signal(SIGKILL);
      if (term.WaitForExit() == 128 + SIGKILL) ++killed_running;
      Files found = dir_.Files();
      if (found == before) ++untouched;
      std::string faults = check.Check(found, phase.allowed, &temporaries);
      EXPECT_EQ("", faults)
          << name << " run " << run << ", killed after " << delay_us
          << " us (seed " << seed << ")" << (running ? "" : ", door had ended");
      if (found.count("DOOR.SYS") == 1 &&
          WithoutTimeLines(found.at("DOOR.SYS")) ==
              WithoutTimeLines(states_[kAfter].at("DOOR.SYS")))
        ++finished;
    }
    // The next caller plays on what the last kill left.
    PtyTerminal term;
    dir_.Write("DOOR.SYS", RemoteDoorSys(52));
    ASSERT_NO_FATAL_FAILURE(StartCall(term));
    term.Send("n");
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << name << "\n"
                                                   << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText(std::string(kPrompt) + "S>")) << name << "\n"
                                                               << term.Dump();
    ASSERT_NO_FATAL_FAILURE(AskToQuit(term));
    term.Send("Y");
    ASSERT_NO_FATAL_FAILURE(WaitForScores(term));
    term.Send(" ");
    EXPECT_EQ(0, term.WaitForExit()) << name << "\n" << term.Dump();
    // A score the kill left queued is in the file now, once, and nothing
    // waits any more.
    const Files after = dir_.Files();
    EXPECT_EQ(kScoreRecordSize, after.at("morv.scr").size()) << name;
    const std::string queue =
        after.count("morv.scq") ? after.at("morv.scq") : "";
    EXPECT_EQ(std::string(queue.size(), '\0'), queue) << name;
  }
  std::printf(
      "kill test: %d runs (seed %u; windows: log-in %.0f ms, quit %.0f ms, "
      "leave %.0f "
      "ms, hang-up %.0f ms), %d killed while running, %d left every file as "
      "before, "
      "%d had written the drop file back, %d temporary files left by a "
      "rewrite\n",
      4 * kRunsPerPhase, seed, login_ms, quit_ms, leave_ms, hangup_ms,
      killed_running, untouched, finished, temporaries);
  // The random moments fell inside the writing, not only before or after.
  EXPECT_GT(killed_running, 0);
}

}  // namespace
}  // namespace morv::e2e
