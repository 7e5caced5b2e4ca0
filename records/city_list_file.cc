// The city list of cities.dat.
#include "records/city_list_file.h"

#include <optional>

#include "common/game_files.h"
#include "platform/dos_file.h"

namespace morv::records {

bool ReadCityList(const GameDir& dir, CityList* list, std::string* err) {
  const std::string path = dir.PathOf(kCitiesFile);
  const std::optional<std::string> text = platform::ReadWholeFile(path);
  if (!text) {
    *err = std::string(kCitiesFile) +
           (platform::FileExists(path)
                ? ": the file cannot be read"
                : ": the file is missing; it comes with the game and names "
                  "the cities");
    return false;
  }
  // Parsed into the caller's list itself: a second list would take its
  // size on the heap or deepen the stack of the whole visit.
  const std::string error = ParseCityList(*text, *list);
  if (!error.empty()) {
    *err = std::string(kCitiesFile) + ": " + error;
    return false;
  }
  return true;
}

}  // namespace morv::records
