// The data files of a new game: cityinfo.dat with every city held by the
// Invaders, player.dat with 50 free slots, and news.dat with its first
// line. Each file is written whole through a temporary file and a rename,
// so a failed write leaves the previous file as it was.
#ifndef MORV_SETUP_NEW_GAME_H_
#define MORV_SETUP_NEW_GAME_H_

#include <cstdint>
#include <string>

#include "common/city_record.h"
#include "common/player_record.h"
#include "records/game_files.h"
#include "setup/time_seeded_random.h"

namespace morv::setup {

inline constexpr char kFirstNews[] =
    "The Morvane is all set to play on its FIRST day active!";

// A city of a new game: the Communication Post at a column and then a row
// drawn from 1 to 10, both drawn again while the sector is a corner (a
// base) or (5, 5) (where every fresh search map puts the player); the four
// bases' troops drawn in turn as 1 to 5 times 100; all else 0.
CityRecord DrawNewCity(RandomSource& random);

// A free slot: name "x", the given food, 25 fuel, 100 troops, 100
// commandos, 2 spies, a city drawn from 1 to 34; all else 0.
PlayerRecord FreeSlot(int32_t food, RandomSource& random);

// Each writes its file of the game in `files`; false with a message naming
// the file when it cannot. A new player file removes the daily food's file
// of the old roster.
bool WriteCityFile(records::GameFiles& files, RandomSource& random,
                   std::string* err);
bool WritePlayerFile(records::GameFiles& files, int32_t food,
                     RandomSource& random, std::string* err);
bool WriteNewsFile(records::GameFiles& files, std::string* err);

}  // namespace morv::setup

#endif  // MORV_SETUP_NEW_GAME_H_
