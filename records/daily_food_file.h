// morvfood.dat: the date of each slot's last daily food, beside player.dat.
// 50 records of 39 bytes, record n for slot n, no header:
//
//   offset width field
//        0     4 Day    day number (days since 1970-01-01) of the last
//                       allowance, 32-bit signed little-endian; 0 never
//        4    35 Name   the slot's player name as it stood then
//
// The game creates the file when it is missing; morvcfg makes it afresh,
// every record 0, with every new game.
#ifndef MORV_RECORDS_DAILY_FOOD_FILE_H_
#define MORV_RECORDS_DAILY_FOOD_FILE_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "records/game_dir.h"

namespace morv::records {

inline constexpr int kDailyFoodRecordSize = 39;

struct DailyFoodRecord {
  int32_t Day = 0;
  std::string Name = std::string(35, ' ');
};

DailyFoodRecord DecodeDailyFood(std::span<const uint8_t> bytes);
// `bytes` holds 39 bytes; the name is cut or blank-padded to 35.
void EncodeDailyFood(const DailyFoodRecord& record, std::span<uint8_t> bytes);

class DailyFoodFile {
 public:
  explicit DailyFoodFile(const GameDir& dir) : dir_(dir) {}

  // Changes slot `slot`'s record under its write lock: `change` gets the
  // record as the file holds it and returns true to write it back. A
  // missing file is created whole with the record in it (the record of a
  // missing file reads as all zeros), so a program killed meanwhile leaves
  // no file or the whole one; a short file is made whole in place, keeping
  // the records it holds, so nodes doing it at once never undo each
  // other's dates. When another node creates the file at the same moment,
  // `change` runs again on the record of its file. The file is opened for
  // this one access.
  bool Update(int slot, const std::function<bool(DailyFoodRecord&)>& change,
              std::string* err);

  // Makes the file afresh with every record 0, as a missing file reads (a
  // new game's roster has no dates yet): the nodes then find it, and the
  // day's first allowance changes a record in place.
  bool Reset(std::string* err);

 private:
  GameDir dir_;
};

}  // namespace morv::records

#endif  // MORV_RECORDS_DAILY_FOOD_FILE_H_
