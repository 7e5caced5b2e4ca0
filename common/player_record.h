// PlayerRecord: one slot of player.dat, the roster of a game.
//
// player.dat holds 50 records of 571 bytes, no header; record n (from 1)
// starts at byte (n - 1) * 571. Numbers are 32-bit signed little-endian,
// texts are blank-padded on the right, no terminator:
//
//   offset width field       free slot
//        0    35 Name        "x" ("over" in record 1 marks a won game)
//       35     4 Food        starting food (morv.cfg line 5)
//       39     4 Fuel        25
//       43     4 Troops      100 (-1 marks a killed player)
//       47     4 Commandos   100
//       51     4 Spies       2
//       55     4 CityNumber  random 1 to 34
//       59   500 SearchMap   100 cells of 5 characters ("@X07?"), zeros
//                            in a new slot
//      559     4 Score       0
//      563     4 HqCity      0
//      567     4 HqForces    0
#ifndef MORV_COMMON_PLAYER_RECORD_H_
#define MORV_COMMON_PLAYER_RECORD_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace morv {

inline constexpr int kPlayerRecordSize = 571;
inline constexpr int kPlayerCount = 50;
inline constexpr int kPlayerNameWidth = 35;
inline constexpr int kSearchMapWidth = 500;

struct PlayerRecord {
  std::string Name = std::string(kPlayerNameWidth, ' ');  // always 35 wide
  int32_t Food = 0;
  int32_t Fuel = 0;
  int32_t Troops = 0;
  int32_t Commandos = 0;
  int32_t Spies = 0;
  int32_t CityNumber = 0;
  std::string SearchMap = std::string(kSearchMapWidth, '\0');  // 500 wide
  int32_t Score = 0;
  int32_t HqCity = 0;
  int32_t HqForces = 0;

  bool operator==(const PlayerRecord&) const = default;
};

using PlayerBytes = std::array<uint8_t, kPlayerRecordSize>;

// Texts longer than their field are cut, shorter ones blank-padded.
PlayerBytes EncodePlayer(const PlayerRecord& player);
PlayerRecord DecodePlayer(std::span<const uint8_t, kPlayerRecordSize> bytes);
// The same over `player`, whose texts keep their storage.
void DecodePlayerOnto(std::span<const uint8_t, kPlayerRecordSize> bytes,
                      PlayerRecord& player);

// A fresh search map: every cell "@X07?" but cell 45 (column 5, row 5),
// which is the player's position "@X09X".
std::string FreshSearchMap();
// The same into `map`, in the storage it has.
void FreshSearchMap(std::string& map);

}  // namespace morv

#endif  // MORV_COMMON_PLAYER_RECORD_H_
