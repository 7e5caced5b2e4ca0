// cities.dat, the list of cities and roads that comes with the game.
#ifndef MORV_RECORDS_CITY_LIST_FILE_H_
#define MORV_RECORDS_CITY_LIST_FILE_H_

#include <string>

#include "common/city_list.h"
#include "records/game_dir.h"

namespace morv::records {

// Reads cities.dat of the game into `list`; false with a message naming
// the file when it is missing, unreadable or not a city list (`list` then
// holds what was read up to the fault).
bool ReadCityList(const GameDir& dir, CityList* list, std::string* err);

}  // namespace morv::records

#endif  // MORV_RECORDS_CITY_LIST_FILE_H_
