// player.dat, the roster of 50 player records (common/player_record.h), and
// cityinfo.dat, the 34 city records (common/city_record.h).
#ifndef MORV_RECORDS_RECORD_FILES_H_
#define MORV_RECORDS_RECORD_FILES_H_

#include "common/city_record.h"
#include "common/game_files.h"
#include "common/player_record.h"
#include "common/record_fields.h"
#include "records/record_table.h"

namespace morv::records {

using PlayerFile =
    RecordTable<PlayerRecord, kPlayerRecordSize, kPlayerCount, kPlayerFile,
                kPlayerFields, EncodePlayer, DecodePlayerOnto>;

using CityFile =
    RecordTable<CityRecord, kCityRecordSize, kCityCount, kCityInfoFile,
                kCityFields, EncodeCity, DecodeCityOnto>;

// The fields of cityinfo.dat that count (BaseTroops 1-4, CacheFood,
// CacheFuel): saved as the change made to them (CityFile::MergeCounting).
inline constexpr FieldSpan kCityCounterFields[] = {
    {32, 4}, {36, 4}, {40, 4}, {44, 4}, {48, 4}, {52, 4},
};

}  // namespace morv::records

#endif  // MORV_RECORDS_RECORD_FILES_H_
