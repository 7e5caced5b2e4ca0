// cityinfo.dat, the 34 city records (common/city_record.h), and cities.dat,
// the list of cities and roads that comes with the game.
#ifndef MORV_RECORDS_CITY_FILE_H_
#define MORV_RECORDS_CITY_FILE_H_

#include <string>

#include "common/city_list.h"
#include "common/city_record.h"
#include "common/game_files.h"
#include "common/record_fields.h"
#include "records/game_dir.h"
#include "records/record_table.h"

namespace morv::records {

struct CityLayout {
  using Record = CityRecord;
  static constexpr int kSize = kCityRecordSize;
  static constexpr int kCount = kCityCount;
  static constexpr const char* kName = kCityInfoFile;
  static std::span<const FieldSpan> Fields() { return kCityFields; }
  static CityBytes Encode(const CityRecord& c) { return EncodeCity(c); }
  static CityRecord Decode(std::span<const uint8_t, kSize> bytes) {
    return DecodeCity(bytes);
  }
};

using CityFile = RecordTable<CityLayout>;

// Reads cities.dat of the game into `list`; false with a message naming
// the file when it is missing, unreadable or not a city list.
bool ReadCityList(const GameDir& dir, CityList* list, std::string* err);

}  // namespace morv::records

#endif  // MORV_RECORDS_CITY_FILE_H_
