// Many nodes at once: scripted callers play the real game door at the
// same time on one game directory, each on a socket pair with a DOOR32.SYS
// of its own node, for a bounded time. They hunt, search, assault, set the
// platoon, travel, use caches, send spies, look at their forces, the help,
// the map and the scoreboard, quit, and hang up at random moments. Then the
// game's files are checked and a summary line per check is printed.
//
// Usage: many_nodes_stress [--seconds=N] [--callers=N] [--seed=N] [--verbose]
//                          [--dir=DIR [--second-dir=DIR]]
// The environment's MORV_STRESS_SECONDS, MORV_STRESS_CALLERS and
// MORV_STRESS_SEED set the same; the command line wins.
//
// --dir makes the game directory inside DIR instead of the temporary
// folder. --second-dir names the same folder as a second machine sees it
// (another mount of one network volume): the odd nodes play there, the even
// ones through --dir, and every file must read the same through both.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_dir.h"
#include "tests/stress/caller_script.h"
#include "tests/stress/stress_checks.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace fs = std::filesystem;

namespace morv::stress {
namespace {

using Clock = std::chrono::steady_clock;

// The door has answered when nothing more came for this long.
constexpr int64_t kQuietMs = 25;
// A screen with no prompt the callers know gets an Enter after this.
constexpr int64_t kStuckMs = 3000;
// Callers still playing this long after the end of the run hang up; doors
// still running this long after that are faults.
constexpr int64_t kWindDownMs = 20000;
constexpr int64_t kExitGraceMs = 15000;

struct Options {
  int seconds = 20;
  int callers = 50;
  uint64_t seed = 0;
  bool verbose = false;
  std::string dir;         // where the game directory is made; "" for temp
  std::string second_dir;  // the same folder through another mount, or ""
};

struct Forces {
  long food = 0, fuel = 0, troops = 0, commandos = 0, spies = 0;
};

enum class VisitEnd { kNone, kQuit, kHangUp, kDoor };

struct Caller {
  int node = 0;
  std::string name;   // as the drop file gives it
  std::string upper;  // as the checks compare it
  bool ansi = false;

  pid_t pid = -1;
  int fd = -1;
  ScreenText screen;
  int64_t last_output_ms = 0;
  int64_t last_send_ms = 0;
  int64_t hang_up_at_ms = -1;
  int64_t next_start_ms = 0;
  int slot = 0;

  // The visit under way.
  bool at_prompt = false;  // reached the command prompt in this visit
  bool quitting = false;
  int commands_left = 0;
  char command = 0;
  int base = 0;  // the base being assaulted
  std::optional<int> aimed_row;
  bool captured = false;        // a capture of this command was logged
  std::optional<Forces> shown;  // what I showed, awaiting its key
  std::optional<Forces> probe;  // the figures the save must hold
  VisitEnd end = VisitEnd::kNone;
  bool saw_scoreboard = false;
  std::string board;        // the pages of the quit's scoreboard so far
  bool board_whole = true;  // no page of it was passed over
};

struct Tally {
  int visits = 0, quits = 0, hang_ups = 0, hang_ups_mid_output = 0,
      door_ended = 0;
  int commands = 0, answers = 0, stuck = 0, probes = 0;
  std::map<char, int> by_command;
  std::vector<std::string> stuck_screens;
  std::vector<std::string>
      faults;  // exit codes, probes, doors that did not end
};

int64_t NowMs(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                               start)
      .count();
}

std::string Door32Sys(const Caller& c) {
  const std::string lines[] = {"2",
                               "3",
                               "38400",
                               "Stress BBS",
                               std::to_string(c.node),
                               c.name,
                               c.name,
                               "100",
                               "60",
                               c.ansi ? "1" : "0",
                               std::to_string(c.node)};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class StressRun {
 public:
  // The odd nodes start their doors in `second_path` when it is given: the
  // game directory as another machine's mount shows it.
  StressRun(const Options& options, const e2e::GameDir& dir,
            const std::string& second_path, const std::string& log_dir)
      : options_(options),
        dir_(dir),
        second_path_(second_path),
        log_dir_(log_dir),
        random_(options.seed) {
    for (int n = 1; n <= options.callers; ++n) {
      Caller c;
      c.node = n;
      char name[32];
      std::snprintf(name, sizeof name, "Stress Caller %02d", n);
      c.name = name;
      c.upper = name;
      for (char& ch : c.upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      c.ansi = n % 2 == 0;
      // Every node takes a call at once, as after the board comes up.
      c.next_start_ms = 0;
      fs::create_directories(fs::path(dir.path()) /
                             ("node" + std::to_string(n)));
      std::ofstream(
          fs::path(dir.path()) / ("node" + std::to_string(n)) / "DOOR32.SYS",
          std::ios::binary)
          << Door32Sys(c);
      callers_.push_back(c);
      record_.names.push_back(c.upper);
    }
  }

  void Run();
  const Tally& tally() const { return tally_; }
  RunRecord& record() { return record_; }

 private:
  int Draw(int low, int high) {  // low..high inclusive
    return std::uniform_int_distribution<int>(low, high)(random_);
  }
  bool Chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(random_) < p;
  }

  void StartVisit(Caller& c);
  void Read(Caller& c);
  void HangUp(Caller& c);
  void Answer(Caller& c);
  std::string AnswerFor(Caller& c, const Prompt& prompt,
                        const std::string& text);
  char ChooseCommand(Caller& c);
  void Reap();
  void EndVisit(Caller& c, int status);
  void FindSlot(Caller& c);
  std::string PlayerRecordOf(const Caller& c) const;
  void NoteCapture(Caller& c, int base);

  const Options& options_;
  const e2e::GameDir& dir_;
  std::string second_path_;
  std::string log_dir_;
  std::mt19937_64 random_;
  std::vector<Caller> callers_;
  Clock::time_point start_;
  int64_t now_ = 0;
  bool stopping_ = false;
  Tally tally_;
  RunRecord record_;
};

void StartVisit(int fd_for_door, const Caller& c, const std::string& dir,
                const std::string& err_path) {
  setsid();
  if (chdir(dir.c_str()) != 0) _exit(126);
  int null_fd = open("/dev/null", O_RDWR);
  int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(fd_for_door, 3);
  dup2(null_fd, STDIN_FILENO);
  dup2(null_fd, STDOUT_FILENO);
  dup2(err >= 0 ? err : null_fd, STDERR_FILENO);
  for (int fd = 4; fd < 1024; ++fd) close(fd);
  signal(SIGPIPE, SIG_DFL);
  std::string drop = "DROP=node" + std::to_string(c.node) + "/DOOR32.SYS";
  std::string node = "NODE=" + std::to_string(c.node);
  execl(MORV60_PATH, MORV60_PATH, "morv.cfg", drop.c_str(), node.c_str(),
        static_cast<char*>(nullptr));
  _exit(127);
}

void StressRun::StartVisit(Caller& c) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    tally_.faults.push_back("socketpair: " + std::string(std::strerror(errno)));
    c.next_start_ms = now_ + 1000;
    return;
  }
  std::string err_path = log_dir_ + "/node" + std::to_string(c.node) + ".err";
  pid_t pid = fork();
  const std::string& where =
      c.node % 2 == 1 && !second_path_.empty() ? second_path_ : dir_.path();
  if (pid == 0) morv::stress::StartVisit(pair[1], c, where, err_path);
  close(pair[1]);
  if (pid < 0) {
    close(pair[0]);
    tally_.faults.push_back("fork: " + std::string(std::strerror(errno)));
    c.next_start_ms = now_ + 1000;
    return;
  }
  fcntl(pair[0], F_SETFL, O_NONBLOCK);
  c.pid = pid;
  c.fd = pair[0];
  c.screen.Clear();
  c.last_output_ms = c.last_send_ms = now_;
  c.hang_up_at_ms = -1;
  c.at_prompt = c.quitting = c.captured = c.saw_scoreboard = false;
  c.board.clear();
  c.board_whole = true;
  c.commands_left = Draw(4, 40);
  c.command = 0;
  c.base = 0;
  c.aimed_row.reset();
  c.shown.reset();
  c.probe.reset();
  c.end = VisitEnd::kNone;
  ++tally_.visits;
}

void StressRun::Read(Caller& c) {
  char buffer[16384];
  for (;;) {
    ssize_t n = read(c.fd, buffer, sizeof buffer);
    if (n > 0) {
      c.screen.Feed(std::string_view(buffer, static_cast<size_t>(n)));
      c.last_output_ms = now_;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // The door closed the line: the visit ends on the door's side.
    close(c.fd);
    c.fd = -1;
    if (c.end == VisitEnd::kNone)
      c.end = c.quitting ? VisitEnd::kQuit : VisitEnd::kDoor;
    return;
  }
}

void StressRun::HangUp(Caller& c) {
  if (c.fd < 0) return;
  close(c.fd);
  c.fd = -1;
  c.end = VisitEnd::kHangUp;
  ++tally_.hang_ups;
}

std::string StressRun::PlayerRecordOf(const Caller& c) const {
  if (c.slot == 0) return "";
  return dir_.PlayerRecord(c.slot);
}

void StressRun::FindSlot(Caller& c) {
  if (c.slot != 0) return;
  for (int n = 1; n <= e2e::kPlayerRecords; ++n) {
    std::string name = RecordName(dir_.PlayerRecord(n));
    for (char& ch : name)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (name == c.upper) {
      c.slot = n;
      return;
    }
  }
}

void StressRun::NoteCapture(Caller& c, int base) {
  std::string record = PlayerRecordOf(c);
  if (record.empty()) return;
  record_.captures.push_back(
      {c.upper, e2e::Int32At(record, e2e::player::kCityNumber), base, now_});
}

char StressRun::ChooseCommand(Caller& c) {
  struct Weighted {
    char key;
    int weight;
  };
  static constexpr Weighted kCommands[] = {
      {'H', 20}, {'S', 22}, {'A', 14}, {'P', 4}, {'X', 4}, {'U', 4}, {'I', 8},
      {'C', 3},  {'R', 3},  {'L', 4},  {'?', 2}, {'=', 3}, {'Q', 2}};
  if (stopping_ || c.commands_left <= 0) return 'Q';
  --c.commands_left;
  int total = 0;
  for (const Weighted& w : kCommands) total += w.weight;
  int pick = Draw(1, total);
  for (const Weighted& w : kCommands) {
    pick -= w.weight;
    if (pick <= 0) return w.key;
  }
  return 'H';
}

std::string StressRun::AnswerFor(Caller& c, const Prompt& prompt,
                                 const std::string& text) {
  auto digit = [&](int low, int high) {
    return std::to_string(Draw(low, high));
  };
  switch (prompt.kind) {
    case PromptKind::kCommand: {
      if (!c.at_prompt) {
        c.at_prompt = true;
        ++record_.visits_at_log_in;
        record_.logged_in.insert(c.upper);
        FindSlot(c);
      }
      c.base = 0;
      c.captured = false;
      c.aimed_row.reset();
      c.command = ChooseCommand(c);
      if (c.probe && c.command != 'Q') c.probe.reset();
      if (c.command == 'Q') c.quitting = true;
      ++tally_.commands;
      ++tally_.by_command[c.command];
      return std::string(1, c.command);
    }
    case PromptKind::kQuit:
      if (!c.quitting && Chance(0.3)) return "n";
      c.quitting = true;
      return "Y";
    case PromptKind::kMusicHeard:
      return Chance(0.1) ? "Y" : "n";
    case PromptKind::kMusicOff:
      return "Y";
    case PromptKind::kYesNo:
      return Chance(0.5) ? "Y" : "n";
    case PromptKind::kAnyKey: {
      if (text.find("Total Spies:") != std::string::npos &&
          text.find("YOUR INFORMATION:") != std::string::npos) {
        Forces f;
        f.food = NumberAfter(text, "Food Left:").value_or(-9);
        f.fuel = NumberAfter(text, "Fuel Left:").value_or(-9);
        f.troops = NumberAfter(text, "Total Troops:").value_or(-9);
        f.commandos = NumberAfter(text, "Total Commandos:").value_or(-9);
        f.spies = NumberAfter(text, "Total Spies:").value_or(-9);
        // The figures I shows are what the save at the end of the visit
        // must write: hang up here, or quit next.
        if (Chance(0.3)) {
          c.probe = f;
          ++tally_.probes;
          return "";  // hang up
        }
        if (Chance(0.3)) {
          c.probe = f;
          ++tally_.probes;
          c.commands_left = 0;
        }
      }
      if (text.find("COMMUNICATION POST TAKEN!") != std::string::npos ||
          text.find("You find the Communication Post and take it out!") !=
              std::string::npos) {
        if (!c.captured) NoteCapture(c, 0);
        c.captured = true;
      }
      if (c.base != 0 &&
          text.find("Your forces wipe the enemy out!") != std::string::npos) {
        NoteCapture(c, c.base);
        c.base = 0;
      }
      if (c.quitting) {
        // The scoreboard after a quit lists the caller's own score,
        // whichever node put it into the score file.
        const std::string board = c.board + text;
        c.board.clear();
        if (board.find("The Morvane") != std::string::npos) {
          c.saw_scoreboard = true;
          if (c.board_whole &&
              board.find(c.name.substr(0, 25)) == std::string::npos)
            tally_.faults.push_back(c.name + "'s scoreboard does not list him");
        }
      }
      if (c.command == 'R') c.saw_scoreboard = true;
      return " ";
    }
    case PromptKind::kMore: {
      const bool on = Chance(0.5);
      if (c.quitting) {
        c.board += text;
        c.board_whole = c.board_whole && on;
      }
      return on ? "C" : "N";
    }
    case PromptKind::kTroopsSent: {
      long have =
          NumberAfter(text, "How many troops will you send (").value_or(0);
      if (Chance(0.05))
        return std::to_string(have + 5) + "\r";  // more than he has
      // An assault is sent strong, a patrol a part of the army.
      long send = c.command == 'A' ? have / 2 : have / Draw(3, 8);
      send = std::max<long>(1, send);
      return std::to_string(send) + "\r";
    }
    case PromptKind::kCommandosSent: {
      long have =
          NumberAfter(text, "How many commandos will you send (").value_or(0);
      long troops =
          NumberAfter(text, "How many troops will you send (").value_or(0);
      long send = c.command == 'A' ? have / 2 : have / Draw(3, 8);
      send = std::max<long>(troops / 20 + 1, send);
      return std::to_string(std::min(send, std::max<long>(have, 1))) + "\r";
    }
    case PromptKind::kCoordinateX: {
      std::string record = PlayerRecordOf(c);
      if (!record.empty() && Chance(0.4)) {
        // Aim at the post, read from the city's record.
        int city = e2e::Int32At(record, e2e::player::kCityNumber);
        std::string cities = dir_.Read("cityinfo.dat");
        size_t at = static_cast<size_t>(city - 1) * e2e::kCityRecordSize;
        if (city >= 1 && city <= e2e::kCities &&
            at + e2e::kCityRecordSize <= cities.size()) {
          c.aimed_row = e2e::Int32At(cities, at + e2e::city::kCommPostY);
          return std::to_string(
                     e2e::Int32At(cities, at + e2e::city::kCommPostX)) +
                 "\r";
        }
      }
      return digit(1, 10) + "\r";
    }
    case PromptKind::kCoordinateY: {
      std::optional<int> row = c.aimed_row;
      c.aimed_row.reset();
      return (row ? std::to_string(*row) : digit(1, 10)) + "\r";
    }
    case PromptKind::kBase: {
      c.base = Draw(1, 4);
      // Mostly a base he does not hold yet, read from the city's record,
      // so that cities change hands.
      std::string record = PlayerRecordOf(c);
      int city =
          record.empty() ? 0 : e2e::Int32At(record, e2e::player::kCityNumber);
      std::string cities = dir_.Read("cityinfo.dat");
      size_t at = static_cast<size_t>(city - 1) * e2e::kCityRecordSize;
      if (city >= 1 && city <= e2e::kCities &&
          at + e2e::kCityRecordSize <= cities.size() && Chance(0.8)) {
        for (int b = 1; b <= 4; ++b) {
          if (e2e::Int32At(cities, at + e2e::city::kBaseHolder1 +
                                       4 * (b - 1)) != c.slot) {
            c.base = b;
            break;
          }
        }
      }
      return std::to_string(c.base);
    }
    case PromptKind::kButton:
      return digit(1, 3);
    case PromptKind::kMapChoice:
      return digit(1, 2);
    case PromptKind::kRoad:
      return Chance(0.85) ? "1" : digit(2, 3);
    case PromptKind::kNumberLine:
      return digit(1, 20) + "\r";
    case PromptKind::kDigitLine:
      return digit(1, 2) + "\r";
    case PromptKind::kDigitKey:
      return digit(1, 2);
    case PromptKind::kCityName:
      return dir_.CityName(Draw(1, e2e::kCities)) + "\r";
    case PromptKind::kAttackHq:
      return "Y\r";
  }
  return " ";
}

void StressRun::Answer(Caller& c) {
  const std::string text = c.screen.text();
  std::optional<Prompt> prompt = FindPrompt(text);
  if (!prompt) {
    if (now_ - c.last_output_ms < kStuckMs || now_ - c.last_send_ms < kStuckMs)
      return;
    ++tally_.stuck;
    if (tally_.stuck_screens.size() < 3)
      tally_.stuck_screens.push_back(
          text.substr(text.size() > 300 ? text.size() - 300 : 0));
    c.screen.Clear();
    c.last_send_ms = now_;
    send(c.fd, "\r", 1, MSG_NOSIGNAL);
    return;
  }
  // A hang-up at any step: before the answer, or while the door is busy
  // with it.
  if (!stopping_ && Chance(0.012)) {
    c.probe.reset();
    HangUp(c);
    return;
  }
  std::string answer = AnswerFor(c, *prompt, text);
  ++tally_.answers;
  c.screen.Clear();
  c.last_send_ms = now_;
  if (answer.empty()) {
    HangUp(c);
    return;
  }
  send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  if (!stopping_ && c.probe == std::nullopt && Chance(0.006)) {
    c.hang_up_at_ms = now_ + Draw(0, 40);
    ++tally_.hang_ups_mid_output;
  }
}

void StressRun::EndVisit(Caller& c, int status) {
  if (c.fd >= 0) {
    // The door ended; what it sent last is read before the line closes.
    Read(c);
    if (c.fd >= 0) {
      close(c.fd);
      c.fd = -1;
      if (c.end == VisitEnd::kNone)
        c.end = c.quitting ? VisitEnd::kQuit : VisitEnd::kDoor;
    }
  }
  c.pid = -1;
  if (c.end == VisitEnd::kQuit) ++tally_.quits;
  if (c.end == VisitEnd::kDoor) ++tally_.door_ended;
  if (c.saw_scoreboard) record_.scored.insert(c.upper);
  std::string visit = c.name + " visit " + std::to_string(tally_.visits);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // What the door said on its way out tells why.
    std::ifstream err(log_dir_ + "/node" + std::to_string(c.node) + ".err");
    std::string said((std::istreambuf_iterator<char>(err)), {});
    if (said.size() > 400) said = said.substr(said.size() - 400);
    tally_.faults.push_back(visit + " ended with status " +
                            std::to_string(status) +
                            (said.empty() ? "" : ": " + said));
  }
  if (c.probe) {
    std::string record = PlayerRecordOf(c);
    Forces saved;
    saved.food = e2e::Int32At(record, e2e::player::kFood);
    saved.fuel = e2e::Int32At(record, e2e::player::kFuel);
    saved.troops = e2e::Int32At(record, e2e::player::kTroops);
    saved.commandos = e2e::Int32At(record, e2e::player::kCommandos);
    saved.spies = e2e::Int32At(record, e2e::player::kSpies);
    const Forces& f = *c.probe;
    if (f.food != saved.food || f.fuel != saved.fuel ||
        f.troops != saved.troops || f.commandos != saved.commandos ||
        f.spies != saved.spies) {
      std::ostringstream out;
      out << visit << " (" << (c.end == VisitEnd::kHangUp ? "hang-up" : "quit")
          << "): shown food/fuel/troops/commandos/spies " << f.food << "/"
          << f.fuel << "/" << f.troops << "/" << f.commandos << "/" << f.spies
          << ", saved " << saved.food << "/" << saved.fuel << "/"
          << saved.troops << "/" << saved.commandos << "/" << saved.spies;
      tally_.faults.push_back(out.str());
    }
  }
  c.next_start_ms = now_ + Draw(0, 300);
}

void StressRun::Reap() {
  for (;;) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    for (Caller& c : callers_)
      if (c.pid == pid) EndVisit(c, status);
  }
}

void StressRun::Run() {
  start_ = Clock::now();
  const int64_t end_ms = static_cast<int64_t>(options_.seconds) * 1000;
  bool forced = false;
  for (;;) {
    now_ = NowMs(start_);
    stopping_ = now_ >= end_ms;
    bool any_running = false;
    for (Caller& c : callers_) {
      if (c.pid < 0 && !stopping_ && now_ >= c.next_start_ms) StartVisit(c);
      any_running = any_running || c.pid >= 0;
    }
    if (stopping_ && !any_running) break;
    if (now_ >= end_ms + kWindDownMs && !forced) {
      forced = true;
      for (Caller& c : callers_) HangUp(c);
    }
    if (now_ >= end_ms + kWindDownMs + kExitGraceMs) {
      for (Caller& c : callers_) {
        if (c.pid < 0) continue;
        tally_.faults.push_back(c.name +
                                ": the door did not end after the hang-up");
        kill(c.pid, SIGKILL);
      }
      while (waitpid(-1, nullptr, 0) > 0) {
      }
      break;
    }

    std::vector<pollfd> fds;
    std::vector<Caller*> owners;
    for (Caller& c : callers_) {
      if (c.fd < 0) continue;
      fds.push_back({c.fd, POLLIN, 0});
      owners.push_back(&c);
    }
    poll(fds.data(), fds.size(), 5);
    now_ = NowMs(start_);
    for (size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents != 0) Read(*owners[i]);
    for (Caller& c : callers_) {
      if (c.fd < 0) continue;
      if (c.hang_up_at_ms >= 0 && now_ >= c.hang_up_at_ms) {
        c.probe.reset();
        HangUp(c);
        continue;
      }
      if (now_ - c.last_output_ms >= kQuietMs &&
          now_ - c.last_send_ms >= kQuietMs)
        Answer(c);
    }
    Reap();
  }
  Reap();
  record_.visits = tally_.visits;
}

std::optional<long> NumberOption(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0') return std::nullopt;
  return value;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  auto env = [](const char* name) { return NumberOption(std::getenv(name)); };
  options.seed = static_cast<uint64_t>(std::random_device{}());
  if (auto v = env("MORV_STRESS_SECONDS"))
    options.seconds = static_cast<int>(*v);
  if (auto v = env("MORV_STRESS_CALLERS"))
    options.callers = static_cast<int>(*v);
  if (auto v = env("MORV_STRESS_SEED"))
    options.seed = static_cast<uint64_t>(*v);
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* key) -> std::optional<long> {
      size_t n = std::strlen(key);
      if (arg.compare(0, n, key) != 0) return std::nullopt;
      return NumberOption(arg.c_str() + n);
    };
    if (auto v = value("--seconds=")) {
      options.seconds = static_cast<int>(*v);
    } else if (auto v = value("--callers=")) {
      options.callers = static_cast<int>(*v);
    } else if (auto v = value("--seed=")) {
      options.seed = static_cast<uint64_t>(*v);
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg.rfind("--dir=", 0) == 0 && arg.size() > 6) {
      options.dir = arg.substr(6);
    } else if (arg.rfind("--second-dir=", 0) == 0 && arg.size() > 13) {
      options.second_dir = arg.substr(13);
    } else {
      std::fprintf(
          stderr,
          "usage: many_nodes_stress [--seconds=N] [--callers=N] [--seed=N] "
          "[--verbose] [--dir=DIR [--second-dir=DIR]]\n");
      return false;
    }
  }
  if (!options.second_dir.empty() && options.dir.empty()) {
    std::fprintf(stderr,
                 "many_nodes_stress: --second-dir needs --dir, the same "
                 "folder through the first mount\n");
    return false;
  }
  if (options.seconds < 1 || options.callers < 1 ||
      options.callers > e2e::kPlayerRecords) {
    std::fprintf(
        stderr,
        "many_nodes_stress: seconds must be at least 1, callers 1 to %d\n",
        e2e::kPlayerRecords);
    return false;
  }
  return true;
}

// Every file under `path` by its name there, with its contents.
std::map<std::string, std::string> FilesUnder(const std::string& path) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(path, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(entry.path(), path).string()] = bytes.str();
  }
  return files;
}

// The names of the files that are missing from one side or differ, the
// first five.
std::vector<std::string> DifferentFiles(
    const std::map<std::string, std::string>& first,
    const std::map<std::string, std::string>& second) {
  std::vector<std::string> differ;
  std::set<std::string> names;
  for (const auto& [name, bytes] : first) names.insert(name);
  for (const auto& [name, bytes] : second) names.insert(name);
  for (const std::string& name : names) {
    auto a = first.find(name), b = second.find(name);
    if (a == first.end() || b == second.end())
      differ.push_back(name + (a == first.end() ? ": only through the second"
                                                : ": only through the first"));
    else if (a->second != b->second)
      differ.push_back(name + ": " + std::to_string(a->second.size()) +
                       " bytes through the first, " +
                       std::to_string(b->second.size()) +
                       " through the second");
    if (differ.size() == 5) break;
  }
  return differ;
}

// The door's messages on standard error, one line each, for a failed run.
std::vector<std::string> DoorErrors(const std::string& log_dir) {
  std::vector<std::string> lines;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(log_dir, error)) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line) && lines.size() < 5)
      lines.push_back(entry.path().filename().string() + ": " + line);
  }
  return lines;
}

int Main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  signal(SIGPIPE, SIG_IGN);
  setenv("TZ", "UTC", 1);

  std::unique_ptr<e2e::GameDir> made =
      options.dir.empty() ? std::make_unique<e2e::GameDir>()
                          : std::make_unique<e2e::GameDir>(options.dir);
  const e2e::GameDir& dir = *made;
  e2e::SetupAnswers answers;
  answers.food = "5000";
  std::string why;
  if (dir.path().empty()) {
    std::printf(
        "FAIL set-up: cannot make a game directory in %s\n",
        options.dir.empty() ? "the temporary folder" : options.dir.c_str());
    return 1;
  }
  if (!dir.SetUp(answers, &why)) {
    std::printf("FAIL set-up: %s\n", why.c_str());
    return 1;
  }
  // Half the slots get a large army, as the sysop's editor could give
  // them, so that bases fall and cities change owners within the run.
  for (int n = 1; n <= e2e::kPlayerRecords; n += 2) {
    std::string record = dir.PlayerRecord(n);
    e2e::PutInt32(record, e2e::player::kTroops, 3000);
    e2e::PutInt32(record, e2e::player::kCommandos, 1500);
    e2e::PutInt32(record, e2e::player::kFuel, 500);
    dir.WritePlayerRecord(n, record);
  }
  std::string second_path;
  if (!options.second_dir.empty()) {
    second_path =
        (fs::path(options.second_dir) / fs::path(dir.path()).filename())
            .string();
    if (FilesUnder(second_path) != FilesUnder(dir.path())) {
      std::printf("FAIL set-up: %s does not show the game directory %s\n",
                  second_path.c_str(), dir.path().c_str());
      return 1;
    }
  }
  // The doors' messages stay on this machine, out of the game directory.
  std::string log_dir =
      (fs::temp_directory_path() / "morv-stress-doors-XXXXXX").string();
  if (mkdtemp(log_dir.data()) == nullptr) {
    std::printf("FAIL set-up: cannot make a folder for the doors' messages\n");
    return 1;
  }
  StressRun run(options, dir, second_path, log_dir);
  std::set<std::string> before;
  for (const auto& [name, bytes] : dir.Files()) before.insert(name);
  auto started = Clock::now();
  run.Run();
  double took = std::chrono::duration<double>(Clock::now() - started).count();
  const Tally& t = run.tally();

  std::ostringstream commands;
  for (const auto& [key, count] : t.by_command)
    commands << " " << key << "=" << count;
  std::printf(
      "stress: %d callers for %d s (seed %llu), %.1f s in all: %d visits "
      "(%d quit, %d hung up, %d ended by the door)\n",
      options.callers, options.seconds,
      static_cast<unsigned long long>(options.seed), took, t.visits, t.quits,
      t.hang_ups, t.door_ended);
  std::printf(
      "stress: %d commands (%s), %d answers, %d hang-ups (%d while the door "
      "worked), %d save probes, %d unknown screens\n",
      t.commands, commands.str().substr(1).c_str(), t.answers, t.hang_ups,
      t.hang_ups_mid_output, t.probes, t.stuck);
  if (!second_path.empty())
    std::printf("stress: odd nodes in %s, even nodes in %s\n",
                second_path.c_str(), dir.path().c_str());
  if (options.verbose)
    for (const std::string& screen : t.stuck_screens)
      std::printf("unknown screen: ...%s\n", screen.c_str());

  bool ok = true;
  auto report = [&](bool pass, const std::string& line,
                    const std::vector<std::string>& details) {
    std::printf("%s %s\n", pass ? "PASS" : "FAIL", line.c_str());
    for (const std::string& d : details) std::printf("    %s\n", d.c_str());
    ok = ok && pass;
  };
  std::vector<std::string> visit_faults(
      t.faults.begin(),
      t.faults.begin() + std::min<size_t>(t.faults.size(), 5));
  report(t.faults.empty(),
         "visits: " + std::to_string(t.visits) +
             " ended, every door exited with code 0, " +
             std::to_string(t.probes) + " saves hold the figures last shown" +
             (t.faults.empty()
                  ? ""
                  : " (" + std::to_string(t.faults.size()) + " faults)"),
         visit_faults);
  bool busy = t.commands >= options.callers;
  report(busy,
         "activity: " + std::to_string(t.commands) + " commands for " +
             std::to_string(options.callers) + " callers",
         {});

  for (const CheckResult& result : CheckGameDir(dir, run.record())) {
    std::printf("%s\n", result.line.c_str());
    for (const std::string& d : result.details)
      std::printf("    %s\n", d.c_str());
    ok = ok && result.ok;
  }

  // Nothing is left behind but the game's own files.
  static const std::set<std::string> kMade = {
      "morv.scr", "morv.scq", "bulletin.txt", "morv.lck", "morvfood.dat"};
  std::vector<std::string> strays;
  for (const auto& [name, bytes] : dir.Files())
    if (before.count(name) == 0 && kMade.count(name) == 0)
      strays.push_back(name);
  if (strays.size() > 5) strays.resize(5);
  report(strays.empty(),
         "leftovers: " + std::to_string(strays.size()) + " stray files",
         strays);

  // The door's log holds a start and an end for every visit, each line
  // whole, whichever nodes wrote them at once, after the set-up's line.
  {
    int starts = 0, ends = 0, torn = 0;
    std::istringstream log(dir.Log());
    static const std::regex kLine(
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )"
        R"((node \d+: [a-z -]+: .*|morvcfg: a new game made)\r)");
    for (std::string line; std::getline(log, line);) {
      if (!std::regex_match(line, kLine)) ++torn;
      if (line.find(": start: caller ") != std::string::npos) ++starts;
      if (line.find(": end: ") != std::string::npos) ++ends;
    }
    report(starts == t.visits && ends == t.visits && torn == 0,
           "morv.log: " + std::to_string(starts) + " starts and " +
               std::to_string(ends) + " ends for " + std::to_string(t.visits) +
               " visits, " + std::to_string(torn) + " lines not whole",
           {});
  }

  if (!second_path.empty()) {
    std::vector<std::string> differ =
        DifferentFiles(FilesUnder(dir.path()), FilesUnder(second_path));
    report(differ.empty(),
           "both paths: " + std::to_string(FilesUnder(dir.path()).size()) +
               " files, " + std::to_string(differ.size()) +
               " read differently through the second",
           differ);
  }

  if (!ok)
    for (const std::string& line : DoorErrors(log_dir))
      std::printf("    %s\n", line.c_str());
  std::error_code error;
  fs::remove_all(log_dir, error);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace morv::stress

int main(int argc, char** argv) { return morv::stress::Main(argc, argv); }
