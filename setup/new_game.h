// The data files of a new game: cityinfo.dat with every city held by the
// Invaders, player.dat with 50 free slots, and news.dat with its first
// line. Each file is written whole through a temporary file and a rename,
// so a failed write leaves the previous file as it was.
#ifndef MORV_SETUP_NEW_GAME_H_
#define MORV_SETUP_NEW_GAME_H_

#include <cstdint>

#include "common/city_record.h"
#include "common/game_files.h"
#include "common/player_record.h"
#include "platform/dos_file.h"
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

platform::IoResult WriteCityFile(RandomSource& random);
platform::IoResult WritePlayerFile(int32_t food, RandomSource& random);
platform::IoResult WriteNewsFile();

}  // namespace morv::setup

#endif  // MORV_SETUP_NEW_GAME_H_
