// Fuzz target: the DORINFOx.DEF reader and its rewrite.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/dorinfo.h"
#include "fuzz/drop_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  morv::fuzz::CheckTextLayout(bytes, morv::door::ParseDorinfo,
                              morv::door::FormatDorinfo,
                              morv::door::kDorinfoLines);
  return 0;
}
