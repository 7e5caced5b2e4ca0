// A game directory for one test: a temporary folder with the files supplied
// with the game, set up as a new game by the real setup program, and the
// record layouts the tests read back, decoded here on their own so that the
// tests do not trust the programs' codecs.
#ifndef MORV_TESTS_E2E_GAME_DIR_H_
#define MORV_TESTS_E2E_GAME_DIR_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace morv::e2e {

// player.dat: 50 records of 571 bytes, little-endian 32-bit numbers.
inline constexpr size_t kPlayerRecordSize = 571;
inline constexpr int kPlayerRecords = 50;
namespace player {
inline constexpr size_t kName = 0, kNameWidth = 35, kFood = 35, kFuel = 39,
                        kTroops = 43, kCommandos = 47, kSpies = 51,
                        kCityNumber = 55, kSearchMap = 59,
                        kSearchMapWidth = 500, kScore = 559, kHqCity = 563,
                        kHqForces = 567;
}  // namespace player

// cityinfo.dat: 34 records of 56 bytes, fourteen 32-bit numbers each.
inline constexpr size_t kCityRecordSize = 56;
inline constexpr int kCities = 34;
namespace city {
inline constexpr size_t kBaseHolder1 = 0, kCommPostX = 16, kCommPostY = 20,
                        kCommPostHolder = 24, kOwner = 28, kBaseTroops1 = 32,
                        kCacheFood = 48, kCacheFuel = 52;
}  // namespace city

int32_t Int32At(const std::string& bytes, size_t offset);
void PutInt32(std::string& bytes, size_t offset, int32_t value);
// Splits at CR LF; a last line without one is kept.
std::vector<std::string> CrLfLines(const std::string& text);

// The sysop's answers to the setup program, in the order it asks them.
struct SetupAnswers {
  std::string bbs_type = "1";
  std::string board_name = "Test BBS";
  std::string first_name = "Sam";
  std::string last_name = "Sysop";
  std::string food = "50";
  std::string food_per_day = "10";
  std::string scoreboard = "bulletin.txt";
  std::string locked_speed = "0";
};

// One question of the setup program: its text at row `row`, column 24, and
// what the sysop types.
struct SetupStep {
  int row;
  std::string question;
  std::string answer;
};
std::vector<SetupStep> SetupSteps(const SetupAnswers& answers);
// The blinking line of the last frame, at row 12, column 16.
inline constexpr char kPressAnyKeyLine[] =
    "      Press any key to initialize a new game      ";

// Types `steps` into the setup program running on `term`, each once its
// question stands on the screen. False, with the screen in `why`, when a
// question does not come.
bool TypeSetupSteps(PtyTerminal& term, const std::vector<SetupStep>& steps,
                    std::string* why);

class GameDir {
 public:
  // A fresh temporary folder holding a copy of the game's data files.
  GameDir();
  // The same, made inside `parent` (a mount of a shared volume, say).
  explicit GameDir(const std::string& parent);
  ~GameDir();  // removes the folder
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  const std::string& path() const { return path_; }

  // File names are matched without regard to case, as the programs do.
  std::string PathOf(const std::string& name) const;
  bool Has(const std::string& name) const;
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  void Remove(const std::string& name) const;
  // Every file of the folder by name, with its contents.
  std::map<std::string, std::string> Files() const;
  // The door's log, morv.log, which Files() leaves out: every visit adds
  // to it.
  std::string Log() const;

  // Runs the setup program with the answers as a script on its standard
  // input. False, with its output in `why`, when it does not succeed.
  bool SetUp(const SetupAnswers& answers, std::string* why) const;

  // Names `name` as the drop file in line 1 of morv.cfg and writes it.
  void UseDropFile(const std::string& name, const std::string& bytes) const;

  std::string PlayerRecord(int number) const;
  void WritePlayerRecord(int number, const std::string& record) const;
  // Name of city `number` (1-34) in cities.dat; "" when there is none.
  std::string CityName(int number) const;

 private:
  std::string path_;
};

}  // namespace morv::e2e

#endif  // MORV_TESTS_E2E_GAME_DIR_H_
