// CityList: the 34 cities of cities.dat with their roads.
//
// cities.dat is a text file of CR LF lines holding exactly 34 blocks:
//   line 1        the city's name
//   line 2        n, the number of roads leaving the city (at most 4)
//   n line pairs  the destination's name exactly as its own line 1 reads,
//                 then the road's length in miles
// Numbers are the leading decimal number of their line (0 when none).
#ifndef MORV_COMMON_CITY_LIST_H_
#define MORV_COMMON_CITY_LIST_H_

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace morv {

inline constexpr int kMaxRoads = 4;

// The names are views of the list's text (CityList::text), so an entry
// takes no storage of its own for them.
struct CityListEntry {
  std::string_view CityName;
  int RoadCount = 0;
  std::array<std::string_view, kMaxRoads> RoadDestination;  // road r at [r - 1]
  std::array<float, kMaxRoads> RoadMiles{};
};

struct CityList {
  std::array<CityListEntry, 34> cities;  // city k at [k - 1]
  // The text of cities.dat, which the entries' names are views of; copies
  // of the list share it.
  std::shared_ptr<const std::string> text;

  const CityListEntry& City(int number) const { return cities[number - 1]; }
  std::string CityName(int number) const {
    return std::string(cities[number - 1].CityName);
  }
  // The number of the city whose name equals `name` exactly (case and
  // blanks count), or 0 when none does.
  int FindCity(std::string_view name) const;
};

struct CityListParse {
  CityList list;
  std::string error;  // empty when the text is a good city file
};

// Reads the text of cities.dat (CR LF or LF line ends). A file with fewer
// than 34 blocks or a road count outside 0 to 4 is reported in `error`.
CityListParse ParseCityList(std::string_view text);
// The same into `list`, in place, with no second list made; the error,
// empty for a good city file. After an error `list` holds what was read up
// to it.
std::string ParseCityList(std::string_view text, CityList& list);

}  // namespace morv

#endif  // MORV_COMMON_CITY_LIST_H_
