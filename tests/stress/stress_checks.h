// The checks of the game directory after a stress run: every data file
// whole and in range, every caller's player once, the news and the score
// file whole, and no capture of one node undone by another.
#ifndef MORV_TESTS_STRESS_STRESS_CHECKS_H_
#define MORV_TESTS_STRESS_STRESS_CHECKS_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/game_dir.h"

namespace morv::stress {

// What the callers saw: a post taken or a base won by a caller, in a city,
// at a time (milliseconds from the start). Names here are upper-cased.
struct CaptureSeen {
  std::string name;
  int city = 0;
  int base = 0;  // 0 for the post, else 1-4
  int64_t at_ms = 0;
};

struct RunRecord {
  std::vector<std::string> names;   // every caller's name
  std::set<std::string> logged_in;  // callers that reached the command prompt
  std::set<std::string> scored;     // callers that passed a scoreboard
  std::vector<CaptureSeen> captures;
  int visits = 0;
  int visits_at_log_in = 0;  // visits that reached the command prompt
};

struct CheckResult {
  bool ok = true;
  std::string line;                  // the summary line
  std::vector<std::string> details;  // the first faults found
};

std::vector<CheckResult> CheckGameDir(const e2e::GameDir& dir,
                                      const RunRecord& run);

// The name field of a player record, blanks at the end cut.
std::string RecordName(const std::string& record);

}  // namespace morv::stress

#endif  // MORV_TESTS_STRESS_STRESS_CHECKS_H_
