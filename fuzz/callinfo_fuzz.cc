// Fuzz target: the CALLINFO.BBS reader and its rewrite (which owns lines 1
// to 28).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/callinfo.h"
#include "fuzz/drop_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  morv::fuzz::CheckTextLayout(bytes, morv::door::ParseCallinfo,
                              morv::door::FormatCallinfo, 28);
  return 0;
}
