// Field rules of the record editor.
#include "editor/record_edits.h"

#include <cstdint>
#include <limits>

#include "common/basic_number.h"
#include "common/text.h"

namespace morv::editor {
namespace {

constexpr double kLargestField = std::numeric_limits<int32_t>::max();
constexpr int kGridSize = 10;
constexpr int kCentre = 5;
constexpr int32_t kNewPlayerTroops = 100;

// A count (troops, food and the like): 0 up to what the field holds.
std::optional<int32_t> Count(std::string_view reply) {
  const std::optional<double> value = ReplyNumber(reply);
  if (!value || *value < 0 || *value > kLargestField) return std::nullopt;
  return RoundHalfEven(*value);
}

bool SetCount(int32_t& field, std::string_view reply) {
  const std::optional<int32_t> count = Count(reply);
  if (!count) return false;
  field = *count;
  return true;
}

// A whole number from `low` to `high`: the typed value must lie in the range
// before it is rounded, so 0.6 is no 1.
std::optional<int32_t> InRange(std::string_view reply, double low,
                               double high) {
  const std::optional<double> value = ReplyNumber(reply);
  if (!value || *value < low || *value > high) return std::nullopt;
  return RoundHalfEven(*value);
}

// The sector the post may stand on: inside the grid, no corner, not the
// centre.
bool PostSectorAllowed(int32_t x, int32_t y) {
  const auto edge = [](int32_t v) { return v == 1 || v == kGridSize; };
  if (x < 1 || x > kGridSize || y < 1 || y > kGridSize) return false;
  if (edge(x) && edge(y)) return false;
  return !(x == kCentre && y == kCentre);
}

bool SetCommPost(CityRecord& city, std::string_view reply, bool column) {
  const std::optional<double> value = ReplyNumber(reply);
  if (!value || *value < 0 || *value > kLargestField) return false;
  const int32_t coordinate = RoundHalfEven(*value);
  const int32_t x = column ? coordinate : city.CommPostX;
  const int32_t y = column ? city.CommPostY : coordinate;
  if (!PostSectorAllowed(x, y)) return false;
  (column ? city.CommPostX : city.CommPostY) = coordinate;
  return true;
}

}  // namespace

std::optional<std::string> ReplyItem(std::string_view line) {
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  return Trim(line);
}

std::optional<double> ReplyNumber(std::string_view reply) {
  const std::string item = Trim(reply);
  if (item.empty()) return std::nullopt;
  return LeadingNumber(item);
}

bool EditName(PlayerRecord& player, std::string_view reply) {
  const std::string name = Trim(reply);
  if (name.empty()) return false;
  player.Name = PadRight(name, kPlayerNameWidth);
  return true;
}

bool EditTroops(PlayerRecord& player, std::string_view reply) {
  return SetCount(player.Troops, reply);
}

bool EditCommandos(PlayerRecord& player, std::string_view reply) {
  return SetCount(player.Commandos, reply);
}

bool EditFood(PlayerRecord& player, std::string_view reply) {
  return SetCount(player.Food, reply);
}

bool EditFuel(PlayerRecord& player, std::string_view reply) {
  return SetCount(player.Fuel, reply);
}

bool EditSpies(PlayerRecord& player, std::string_view reply) {
  return SetCount(player.Spies, reply);
}

bool IsKilled(const PlayerRecord& player) { return player.Troops < 1; }

bool BringBack(PlayerRecord& player) {
  if (!IsKilled(player)) return false;
  player.Troops = kNewPlayerTroops;
  player.SearchMap = PadRight("x", kSearchMapWidth);
  return true;
}

PlayerRecord FreedSlot(const PlayerRecord& player, int32_t food) {
  PlayerRecord slot;
  slot.Name = PadRight("x", kPlayerNameWidth);
  slot.Food = food;
  slot.Fuel = 25;
  slot.Troops = kNewPlayerTroops;
  slot.Commandos = 100;
  slot.Spies = 2;
  slot.CityNumber = player.CityNumber;
  slot.SearchMap = std::string(kSearchMapWidth, '\0');
  return slot;
}

bool ClearHoldings(CityRecord& city, int number) {
  bool changed = false;
  const auto give_back = [&](int32_t& holder) {
    if (holder != number) return;
    holder = 0;
    changed = true;
  };
  for (int32_t& holder : city.BaseHolder) give_back(holder);
  give_back(city.CommPostHolder);
  give_back(city.Owner);
  return changed;
}

std::optional<int> RecordNumber(std::string_view reply, int count) {
  const std::optional<int32_t> number = InRange(reply, 1, count);
  if (!number) return std::nullopt;
  return *number;
}

bool EditLocation(PlayerRecord& player, std::string_view reply) {
  const std::optional<int32_t> city = InRange(reply, 1, kCityCount);
  if (!city) return false;
  // The map belongs to the city the player stood in; "x" is what the game
  // itself leaves when a fresh map is due.
  if (*city != player.CityNumber)
    player.SearchMap = PadRight("x", kSearchMapWidth);
  player.CityNumber = *city;
  return true;
}

bool EditOwner(CityRecord& city, std::string_view reply) {
  const std::optional<int32_t> owner = InRange(reply, 0, kNoOne);
  if (!owner || !IsValidOwner(*owner)) return false;
  city.Owner = *owner;
  return true;
}

bool EditCommPostX(CityRecord& city, std::string_view reply) {
  return SetCommPost(city, reply, true);
}

bool EditCommPostY(CityRecord& city, std::string_view reply) {
  return SetCommPost(city, reply, false);
}

std::optional<int> BaseNumber(std::string_view reply) {
  const std::optional<int32_t> base = InRange(reply, 1, 4);
  if (!base) return std::nullopt;
  return *base;
}

bool EditBaseTroops(CityRecord& city, int base, std::string_view reply) {
  if (base < 1 || base > 4) return false;
  return SetCount(city.BaseTroops[base - 1], reply);
}

bool EditCacheFood(CityRecord& city, std::string_view reply) {
  return SetCount(city.CacheFood, reply);
}

bool EditCacheFuel(CityRecord& city, std::string_view reply) {
  return SetCount(city.CacheFuel, reply);
}

}  // namespace morv::editor
