// The door's configuration file morv.cfg and the batch file morv.bat that
// holds the line starting the game.
//
// morv.cfg, seven lines each ended by CR LF:
//   1 drop-file name (from the BBS type)   5 starting food
//   2 BBS name                             6 food per day
//   3 sysop's first name (capitals)        7 scoreboard path and name
//   4 sysop's last name (capitals)
// morv.bat, one line ended by CR LF:
//   "MORV60.EXE MORV.CFG " keyword [" LOCKED:" speed]
#ifndef MORV_SETUP_CONFIG_FILES_H_
#define MORV_SETUP_CONFIG_FILES_H_

#include <array>
#include <string>
#include <string_view>

#include "common/game_files.h"

namespace morv::setup {

inline constexpr int kConfigLines = 7;

// A drop-file layout the door reads, as the BBS-type question offers it.
struct BbsType {
  const char* shown;      // the menu line, 36 columns
  const char* drop_file;  // configuration line 1
  const char* keyword;    // the door's command-line option
};

inline constexpr std::array<BbsType, 4> kBbsTypes = {{
    {"          (1)  PCBOARD.SYS          ", "PCBOARD.SYS", ""},
    {"          (2)  DORINFOx.DEF         ", "DORINFO1.DEF", "RBBS"},
    {"          (3)  DOOR.SYS             ", "DOOR.SYS", "DOORSYS"},
    {"          (4)  CALLINFO.BBS         ", "CALLINFO.BBS", "WILDCAT"},
}};

using ConfigAnswers = std::array<std::string, kConfigLines>;

// False when one of the answers is empty: such a configuration is not
// written.
bool IsComplete(const ConfigAnswers& answers);

// The content of morv.cfg.
std::string ConfigText(const ConfigAnswers& answers);

// The content of morv.bat. The locked speed is added, as typed, when its
// number is above 0.
std::string BatchText(std::string_view keyword, std::string_view locked_speed);

// The same start on this system's command line, where the game is morv60.
std::string CommandLineHint(std::string_view keyword,
                            std::string_view locked_speed);

}  // namespace morv::setup

#endif  // MORV_SETUP_CONFIG_FILES_H_
