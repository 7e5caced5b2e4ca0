// The city list of cities.dat.
#include "records/city_list_file.h"

#include <memory>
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
  // The parse (34 cities with their roads) is made on the heap, not in
  // this frame, which would deepen the stack of the whole visit.
  const std::unique_ptr<CityListParse> parse(
      new CityListParse(ParseCityList(*text)));
  if (!parse->error.empty()) {
    *err = std::string(kCitiesFile) + ": " + parse->error;
    return false;
  }
  *list = std::move(parse->list);
  return true;
}

}  // namespace morv::records
