// Byte layout of PlayerRecord.
#include "common/player_record.h"

#include "common/byte_codec.h"

namespace morv {

static_assert(kPlayerRecordSize == 35 + 6 * 4 + 500 + 3 * 4);

PlayerBytes EncodePlayer(const PlayerRecord& p) {
  PlayerBytes bytes{};
  PutText(bytes, 0, kPlayerNameWidth, p.Name);
  PutInt32(bytes, 35, p.Food);
  PutInt32(bytes, 39, p.Fuel);
  PutInt32(bytes, 43, p.Troops);
  PutInt32(bytes, 47, p.Commandos);
  PutInt32(bytes, 51, p.Spies);
  PutInt32(bytes, 55, p.CityNumber);
  PutText(bytes, 59, kSearchMapWidth, p.SearchMap);
  PutInt32(bytes, 559, p.Score);
  PutInt32(bytes, 563, p.HqCity);
  PutInt32(bytes, 567, p.HqForces);
  return bytes;
}

PlayerRecord DecodePlayer(std::span<const uint8_t, kPlayerRecordSize> bytes) {
  PlayerRecord p;
  DecodePlayerOnto(bytes, p);
  return p;
}

void DecodePlayerOnto(std::span<const uint8_t, kPlayerRecordSize> bytes,
                      PlayerRecord& p) {
  AssignText(p.Name, bytes, 0, kPlayerNameWidth);
  p.Food = GetInt32(bytes, 35);
  p.Fuel = GetInt32(bytes, 39);
  p.Troops = GetInt32(bytes, 43);
  p.Commandos = GetInt32(bytes, 47);
  p.Spies = GetInt32(bytes, 51);
  p.CityNumber = GetInt32(bytes, 55);
  AssignText(p.SearchMap, bytes, 59, kSearchMapWidth);
  p.Score = GetInt32(bytes, 559);
  p.HqCity = GetInt32(bytes, 563);
  p.HqForces = GetInt32(bytes, 567);
}

std::string FreshSearchMap() {
  std::string map;
  FreshSearchMap(map);
  return map;
}

void FreshSearchMap(std::string& map) {
  map.clear();
  map.reserve(kSearchMapWidth);
  for (int cell = 1; cell <= 100; ++cell) map += cell == 45 ? "@X09X" : "@X07?";
}

}  // namespace morv
