// Reading cities.dat.
#include "common/city_list.h"

#include <vector>

#include "common/basic_number.h"

namespace morv {

int CityList::FindCity(std::string_view name) const {
  for (size_t k = 0; k < cities.size(); ++k)
    if (cities[k].CityName == name) return static_cast<int>(k) + 1;
  return 0;
}

CityListParse ParseCityList(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }

  CityListParse result;
  size_t next = 0;
  auto take = [&](std::string& out) {
    if (next >= lines.size()) return false;
    out = lines[next++];
    return true;
  };
  for (int k = 1; k <= 34; ++k) {
    CityListEntry& city = result.list.cities[k - 1];
    std::string count_line;
    if (!take(city.CityName) || !take(count_line)) {
      result.error = "it holds only " + std::to_string(k - 1) +
                     " of the 34 city blocks";
      return result;
    }
    double count = LeadingNumber(count_line);
    if (count < 0 || count > kMaxRoads) {
      result.error = "city " + std::to_string(k) + " (" + city.CityName +
                     ") has a road count of " + count_line +
                     ", at most 4 are allowed";
      return result;
    }
    city.RoadCount = WholePart(count);
    for (int r = 0; r < city.RoadCount; ++r) {
      std::string miles;
      if (!take(city.RoadDestination[r]) || !take(miles)) {
        result.error = "the roads of city " + std::to_string(k) + " (" +
                       city.CityName + ") are cut short";
        return result;
      }
      city.RoadMiles[r] = static_cast<float>(LeadingNumber(miles));
    }
  }
  return result;
}

}  // namespace morv
