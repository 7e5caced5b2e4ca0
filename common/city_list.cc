// Reading cities.dat.
#include "common/city_list.h"

#include "common/basic_number.h"

namespace morv {

int CityList::FindCity(std::string_view name) const {
  for (size_t k = 0; k < cities.size(); ++k)
    if (cities[k].CityName == name) return static_cast<int>(k) + 1;
  return 0;
}

CityListParse ParseCityList(std::string_view text) {
  // The lines one at a time, without their line ends (LF or CR LF).
  size_t start = 0;
  auto take = [&](std::string& out) {
    if (start >= text.size()) return false;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.assign(line);
    start = end + 1;
    return true;
  };

  CityListParse result;
  std::string number_line;
  for (int k = 1; k <= 34; ++k) {
    CityListEntry& city = result.list.cities[k - 1];
    if (!take(city.CityName) || !take(number_line)) {
      result.error =
          "it holds only " + std::to_string(k - 1) + " of the 34 city blocks";
      return result;
    }
    double count = LeadingNumber(number_line);
    if (count < 0 || count > kMaxRoads) {
      result.error = "city " + std::to_string(k) + " (" + city.CityName +
                     ") has a road count of " + number_line +
                     ", at most 4 are allowed";
      return result;
    }
    city.RoadCount = WholePart(count);
    for (int r = 0; r < city.RoadCount; ++r) {
      if (!take(city.RoadDestination[r]) || !take(number_line)) {
        result.error = "the roads of city " + std::to_string(k) + " (" +
                       city.CityName + ") are cut short";
        return result;
      }
      city.RoadMiles[r] = static_cast<float>(LeadingNumber(number_line));
    }
  }
  return result;
}

}  // namespace morv
