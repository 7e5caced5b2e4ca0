// The fields of the fixed-length records as byte ranges, and the merge of
// one writer's changes into a record that others may have changed since
// he read it: each field he changed is his, every other field stays as it
// stands in the file.
#ifndef MORV_COMMON_RECORD_FIELDS_H_
#define MORV_COMMON_RECORD_FIELDS_H_

#include <cstdint>
#include <span>

namespace morv {

struct FieldSpan {
  int offset;
  int length;
};

// player.dat: Name, Food, Fuel, Troops, Commandos, Spies, CityNumber,
// SearchMap, Score, HqCity, HqForces.
inline constexpr FieldSpan kPlayerFields[] = {
    {0, 35}, {35, 4},   {39, 4},  {43, 4},  {47, 4},  {51, 4},
    {55, 4}, {59, 500}, {559, 4}, {563, 4}, {567, 4},
};

// cityinfo.dat: BaseHolder 1-4, CommPostX, CommPostY, CommPostHolder,
// Owner, BaseTroops 1-4, CacheFood, CacheFuel.
inline constexpr FieldSpan kCityFields[] = {
    {0, 4},  {4, 4},  {8, 4},  {12, 4}, {16, 4}, {20, 4}, {24, 4},
    {28, 4}, {32, 4}, {36, 4}, {40, 4}, {44, 4}, {48, 4}, {52, 4},
};

// Copies into `file` every field in which `mine` differs from `base`.
// Returns true when `file` changed. All three spans have the record's size.
inline bool MergeChangedFields(std::span<const FieldSpan> fields,
                               std::span<const uint8_t> base,
                               std::span<const uint8_t> mine,
                               std::span<uint8_t> file) {
  bool changed = false;
  for (const FieldSpan& f : fields) {
    for (int i = f.offset; i < f.offset + f.length; ++i) {
      if (base[i] == mine[i]) continue;
      for (int j = f.offset; j < f.offset + f.length; ++j) {
        changed = changed || file[j] != mine[j];
        file[j] = mine[j];
      }
      break;
    }
  }
  return changed;
}

}  // namespace morv

#endif  // MORV_COMMON_RECORD_FIELDS_H_
