// Fuzz target: the DOOR.SYS reader and its rewrite.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/door_sys.h"
#include "fuzz/drop_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  morv::fuzz::CheckTextLayout(bytes, morv::door::ParseDoorSys,
                              morv::door::FormatDoorSys,
                              morv::door::kDoorSysLines);
  return 0;
}
