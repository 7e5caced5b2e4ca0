// Fuzz target: the DOOR32.SYS reader. A file that reads names a line the
// door can open: standard input/output, a socket descriptor, or a COM
// port's device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/door32_sys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  morv::door::DropCall call;
  if (!morv::door::ParseDoor32Sys(bytes, call).empty()) return 0;
  if (call.ConnectSpeed == 1) std::abort();  // would read as a local call
  if (call.LineKind == "SOCKET" && call.LineHandle < 0) std::abort();
  if (call.LineKind == "TTY" && (call.CommPort < 1 || call.LineDevice.empty()))
    std::abort();
  if (call.LineKind != "STDIO" && call.LineKind != "SOCKET" &&
      call.LineKind != "TTY")
    std::abort();
  return 0;
}
