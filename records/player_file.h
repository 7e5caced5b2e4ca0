// player.dat, the roster of 50 player records (common/player_record.h).
#ifndef MORV_RECORDS_PLAYER_FILE_H_
#define MORV_RECORDS_PLAYER_FILE_H_

#include "common/game_files.h"
#include "common/player_record.h"
#include "common/record_fields.h"
#include "records/record_table.h"

namespace morv::records {

struct PlayerLayout {
  using Record = PlayerRecord;
  static constexpr int kSize = kPlayerRecordSize;
  static constexpr int kCount = kPlayerCount;
  static constexpr const char* kName = kPlayerFile;
  static std::span<const FieldSpan> Fields() { return kPlayerFields; }
  static PlayerBytes Encode(const PlayerRecord& p) { return EncodePlayer(p); }
  static PlayerRecord Decode(std::span<const uint8_t, kSize> bytes) {
    return DecodePlayer(bytes);
  }
};

using PlayerFile = RecordTable<PlayerLayout>;

}  // namespace morv::records

#endif  // MORV_RECORDS_PLAYER_FILE_H_
