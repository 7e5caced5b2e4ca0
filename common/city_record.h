// CityRecord: the state of one city during a game, a record of cityinfo.dat.
//
// cityinfo.dat holds 34 records of 56 bytes, no header; record c (from 1)
// starts at byte (c - 1) * 56. All fields are 32-bit signed little-endian:
//
//   offset field              new game
//    0-12  BaseHolder(1..4)   0 (bases NW, NE, SW, SE)
//      16  CommPostX          random 1-10
//      20  CommPostY          random 1-10, never a corner nor (5, 5)
//      24  CommPostHolder     0
//      28  Owner              0
//   32-44  BaseTroops(1..4)   100, 200, 300, 400 or 500 each
//      48  CacheFood          0
//      52  CacheFuel          0
//
// Holder and owner codes: 0 the Invaders, 1-50 a player's record number,
// 100 no one (Owner only).
#ifndef MORV_COMMON_CITY_RECORD_H_
#define MORV_COMMON_CITY_RECORD_H_

#include <array>
#include <cstdint>
#include <span>

namespace morv {

inline constexpr int kCityRecordSize = 56;
inline constexpr int kCityCount = 34;
inline constexpr int32_t kInvaders = 0;
inline constexpr int32_t kNoOne = 100;

struct CityRecord {
  std::array<int32_t, 4> BaseHolder{};  // base n is BaseHolder[n - 1]
  int32_t CommPostX = 0;
  int32_t CommPostY = 0;
  int32_t CommPostHolder = 0;
  int32_t Owner = 0;
  std::array<int32_t, 4> BaseTroops{};  // base n is BaseTroops[n - 1]
  int32_t CacheFood = 0;
  int32_t CacheFuel = 0;

  bool operator==(const CityRecord&) const = default;
};

using CityBytes = std::array<uint8_t, kCityRecordSize>;

CityBytes EncodeCity(const CityRecord& city);
CityRecord DecodeCity(std::span<const uint8_t, kCityRecordSize> bytes);
inline void DecodeCityOnto(std::span<const uint8_t, kCityRecordSize> bytes,
                           CityRecord& city) {
  city = DecodeCity(bytes);
}

// True for the codes a holder or owner field may hold: 0, 1 to 50, and for
// an owner also 100.
bool IsValidHolder(int32_t code);
bool IsValidOwner(int32_t code);

}  // namespace morv

#endif  // MORV_COMMON_CITY_RECORD_H_
