// Reading cities.dat.
#include "common/city_list.h"

#include <string>
#include <utility>

#include "common/basic_number.h"

namespace morv {

int CityList::FindCity(std::string_view name) const {
  for (size_t k = 0; k < cities.size(); ++k)
    if (cities[k].CityName == name) return static_cast<int>(k) + 1;
  return 0;
}

namespace {

// Reads the blocks of `text` into `list`, whose names are left as views of
// `text`; the error, empty when there is none.
std::string ReadBlocks(std::string_view text, CityList& list) {
  // The lines one at a time, without their line ends (LF or CR LF).
  size_t start = 0;
  auto take = [&](std::string_view& out) {
    if (start >= text.size()) return false;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out = line;
    start = end + 1;
    return true;
  };

  std::string_view number_line;
  for (int k = 1; k <= 34; ++k) {
    CityListEntry& city = list.cities[k - 1];
    if (!take(city.CityName) || !take(number_line))
      return "it holds only " + std::to_string(k - 1) +
             " of the 34 city blocks";
    double count = LeadingNumber(number_line);
    if (count < 0 || count > kMaxRoads)
      return "city " + std::to_string(k) + " (" + std::string(city.CityName) +
             ") has a road count of " + std::string(number_line) +
             ", at most 4 are allowed";
    city.RoadCount = WholePart(count);
    for (int r = 0; r < city.RoadCount; ++r) {
      if (!take(city.RoadDestination[r]) || !take(number_line))
        return "the roads of city " + std::to_string(k) + " (" +
               std::string(city.CityName) + ") are cut short";
      city.RoadMiles[r] = static_cast<float>(LeadingNumber(number_line));
    }
  }
  return "";
}

}  // namespace

std::string ParseCityList(std::string_view text, CityList& list) {
  // Cleared in place: a list made here would take its size on the stack.
  for (CityListEntry& city : list.cities) city = CityListEntry();
  list.text.reset();
  std::string error = ReadBlocks(text, list);
  // The names alone, one after another, become the list's own text, and
  // the views are moved onto it: the file's text is not kept.
  std::string names;
  auto each_name = [&](auto&& visit) {
    for (CityListEntry& city : list.cities) {
      visit(city.CityName);
      for (std::string_view& road : city.RoadDestination) visit(road);
    }
  };
  size_t size = 0;
  each_name([&](std::string_view& name) { size += name.size(); });
  names.reserve(size);
  each_name([&](std::string_view& name) { names += name; });
  auto owned = std::make_shared<const std::string>(std::move(names));
  size_t at = 0;
  each_name([&](std::string_view& name) {
    name = std::string_view(*owned).substr(at, name.size());
    at += name.size();
  });
  list.text = std::move(owned);
  return error;
}

CityListParse ParseCityList(std::string_view text) {
  CityListParse result;
  result.error = ParseCityList(text, result.list);
  return result;
}

}  // namespace morv
