// Byte layout of CityRecord.
#include "common/city_record.h"

#include "common/byte_codec.h"
#include "common/player_record.h"

namespace morv {

static_assert(kCityRecordSize == 14 * 4);

CityBytes EncodeCity(const CityRecord& c) {
  CityBytes bytes{};
  for (int i = 0; i < 4; ++i) PutInt32(bytes, 4 * i, c.BaseHolder[i]);
  PutInt32(bytes, 16, c.CommPostX);
  PutInt32(bytes, 20, c.CommPostY);
  PutInt32(bytes, 24, c.CommPostHolder);
  PutInt32(bytes, 28, c.Owner);
  for (int i = 0; i < 4; ++i) PutInt32(bytes, 32 + 4 * i, c.BaseTroops[i]);
  PutInt32(bytes, 48, c.CacheFood);
  PutInt32(bytes, 52, c.CacheFuel);
  return bytes;
}

CityRecord DecodeCity(std::span<const uint8_t, kCityRecordSize> bytes) {
  CityRecord c;
  for (int i = 0; i < 4; ++i) c.BaseHolder[i] = GetInt32(bytes, 4 * i);
  c.CommPostX = GetInt32(bytes, 16);
  c.CommPostY = GetInt32(bytes, 20);
  c.CommPostHolder = GetInt32(bytes, 24);
  c.Owner = GetInt32(bytes, 28);
  for (int i = 0; i < 4; ++i) c.BaseTroops[i] = GetInt32(bytes, 32 + 4 * i);
  c.CacheFood = GetInt32(bytes, 48);
  c.CacheFuel = GetInt32(bytes, 52);
  return c;
}

bool IsValidHolder(int32_t code) { return code >= 0 && code <= kPlayerCount; }

bool IsValidOwner(int32_t code) {
  return IsValidHolder(code) || code == kNoOne;
}

}  // namespace morv
