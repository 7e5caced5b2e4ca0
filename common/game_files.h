// The names of the game's files in its directory, as the programs spell
// them (names match without regard to letter case).
#ifndef MORV_COMMON_GAME_FILES_H_
#define MORV_COMMON_GAME_FILES_H_

namespace morv {

inline constexpr char kConfigFile[] = "morv.cfg";
inline constexpr char kBatchFile[] = "morv.bat";
inline constexpr char kPlayerFile[] = "player.dat";
inline constexpr char kCityInfoFile[] = "cityinfo.dat";
inline constexpr char kCitiesFile[] = "cities.dat";
inline constexpr char kNewsFile[] = "news.dat";
inline constexpr char kScoreFile[] = "morv.scr";
// The scores waiting to go into morv.scr (common/score_file.h).
inline constexpr char kScoreQueueFile[] = "morv.scq";
// The log of the programs' events (door/door_log.h).
inline constexpr char kLogFile[] = "morv.log";
// The date of each slot's last daily food (game/daily_food.h).
inline constexpr char kDailyFoodFile[] = "morvfood.dat";

}  // namespace morv

#endif  // MORV_COMMON_GAME_FILES_H_
