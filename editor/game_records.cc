// player.dat, cityinfo.dat and cities.dat as the editor uses them.
#include "editor/game_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/game_files.h"
#include "common/record_fields.h"
#include "platform/dos_file.h"

namespace morv::editor {
namespace {

std::string CheckLength(const char* name, int record_size, int count) {
  if (!platform::FileExists(name))
    return std::string(name) +
           ": the file is missing; run morvcfg to start "
           "a new game";
  const int64_t want = static_cast<int64_t>(record_size) * count;
  const int64_t length = platform::FileLength(name);
  if (length < 0) return std::string(name) + ": the file cannot be examined";
  if (length != want)
    return std::string(name) + ": the file holds " + std::to_string(length) +
           " bytes, not the " + std::to_string(want) + " of " +
           std::to_string(count) + " records of " +
           std::to_string(record_size) + " bytes; it is damaged";
  return "";
}

template <typename Record, size_t N, typename Decode, typename Encode>
EditResult Update(const char* name, int number, int count,
                  std::span<const FieldSpan> fields, Decode decode,
                  Encode encode, const std::function<bool(Record&)>& edit) {
  const std::string damaged = CheckLength(name, static_cast<int>(N), count);
  if (!damaged.empty()) return {EditResult::kFailed, damaged};
  std::array<uint8_t, N> bytes{};
  bool accepted = false;
  const platform::IoResult io = platform::UpdateRecord(
      name, number, bytes, [&](std::span<uint8_t> record) {
        std::array<uint8_t, N> read;
        std::copy(record.begin(), record.end(), read.begin());
        Record value = decode(std::span<const uint8_t, N>(read));
        accepted = edit(value);
        // Only the fields the edit changed are put into the record's bytes,
        // so nothing else is rewritten; an unchanged record is not written.
        return accepted &&
               MergeChangedFields(fields, read, encode(value), record);
      });
  if (!io.ok()) return {EditResult::kFailed, io.message};
  return {accepted ? EditResult::kWritten : EditResult::kRefused, ""};
}

}  // namespace

std::string CheckPlayerFile() {
  return CheckLength(kPlayerFile, kPlayerRecordSize, kPlayerCount);
}

std::string CheckCityFile() {
  return CheckLength(kCityInfoFile, kCityRecordSize, kCityCount);
}

std::string LoadCityList(CityList& list) {
  if (!platform::FileExists(kCitiesFile))
    return std::string(kCitiesFile) +
           ": the file is missing; it comes with the game and names the "
           "cities";
  const std::optional<std::string> text = platform::ReadWholeFile(kCitiesFile);
  if (!text) return std::string(kCitiesFile) + ": the file cannot be read";
  CityListParse parse = ParseCityList(*text);
  if (!parse.error.empty())
    return std::string(kCitiesFile) + ": " + parse.error;
  list = parse.list;
  return "";
}

std::string CheckGameFiles(CityList& list) {
  std::string problem = LoadCityList(list);
  if (problem.empty()) problem = CheckPlayerFile();
  if (problem.empty()) problem = CheckCityFile();
  return problem;
}

bool ReadPlayer(int number, PlayerRecord& player, std::string& message) {
  message = CheckPlayerFile();
  if (!message.empty()) return false;
  PlayerBytes bytes{};
  const platform::IoResult io =
      platform::ReadRecord(kPlayerFile, number, bytes);
  if (!io.ok()) {
    message = io.message;
    return false;
  }
  player = DecodePlayer(bytes);
  return true;
}

bool ReadCity(int number, CityRecord& city, std::string& message) {
  message = CheckCityFile();
  if (!message.empty()) return false;
  CityBytes bytes{};
  const platform::IoResult io =
      platform::ReadRecord(kCityInfoFile, number, bytes);
  if (!io.ok()) {
    message = io.message;
    return false;
  }
  city = DecodeCity(bytes);
  return true;
}

EditResult UpdatePlayer(int number,
                        const std::function<bool(PlayerRecord&)>& edit) {
  return Update<PlayerRecord, kPlayerRecordSize>(
      kPlayerFile, number, kPlayerCount, kPlayerFields,
      [](std::span<const uint8_t, kPlayerRecordSize> b) {
        return DecodePlayer(b);
      },
      [](const PlayerRecord& p) { return EncodePlayer(p); }, edit);
}

EditResult UpdateCity(int number,
                      const std::function<bool(CityRecord&)>& edit) {
  return Update<CityRecord, kCityRecordSize>(
      kCityInfoFile, number, kCityCount, kCityFields,
      [](std::span<const uint8_t, kCityRecordSize> b) { return DecodeCity(b); },
      [](const CityRecord& c) { return EncodeCity(c); }, edit);
}

}  // namespace morv::editor
