// All the files of one game, made from its directory: what each program
// holds for its run.
#ifndef MORV_RECORDS_GAME_FILES_H_
#define MORV_RECORDS_GAME_FILES_H_

#include <string>
#include <vector>

#include "common/city_list.h"
#include "records/city_list_file.h"
#include "records/daily_food_file.h"
#include "records/game_dir.h"
#include "records/news_file.h"
#include "records/record_files.h"
#include "records/score_file.h"
#include "records/slot_locks.h"

namespace morv::records {

struct GameFiles {
  explicit GameFiles(const GameDir& dir)
      : dir(dir),
        players(dir),
        cities(dir),
        scores(dir),
        news(dir),
        daily_food(dir),
        slots(dir) {}

  // The check before a program uses a game: cities.dat read into `list`,
  // then player.dat and cityinfo.dat of exactly their length. False with
  // the first failure.
  bool Check(CityList* list, std::string* err) {
    return ReadCityList(dir, list, err) && players.CheckLength(err) &&
           cities.CheckLength(err);
  }
  // The same, with cityinfo.dat's records read into `city_records` by the
  // read that checks its length.
  bool Check(CityList* list, std::vector<CityRecord>* city_records,
             std::string* err) {
    return ReadCityList(dir, list, err) && players.CheckLength(err) &&
           cities.CheckAndReadAll(city_records, err);
  }

  GameDir dir;
  PlayerFile players;
  CityFile cities;
  ScoreFile scores;
  NewsFile news;
  DailyFoodFile daily_food;
  SlotLocks slots;
};

}  // namespace morv::records

#endif  // MORV_RECORDS_GAME_FILES_H_
