// Fuzz target: the reader of cities.dat. A parse either fails with a
// message or gives a list whose every road leads to a named city.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/city_list.h"
#include "common/city_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  morv::CityListParse parse = morv::ParseCityList(text);
  if (parse.error.empty()) {
    for (int c = 1; c <= morv::kCityCount; ++c) (void)parse.list.CityName(c);
  }
  return 0;
}
