// Fuzz target: both PCBOARD.SYS layouts and their rewrites, on the same
// bytes. A rewrite keeps the file's length and every byte outside the
// door's fields, and reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "door/pcboard_sys.h"
#include "fuzz/drop_file_check.h"

namespace {

using morv::door::DropCall;

// The byte ranges a rewrite may change, as [first, last).
using Ranges = std::initializer_list<std::pair<size_t, size_t>>;

void CheckKept(std::string_view old, const std::string& out, Ranges owned) {
  if (out.size() != old.size()) std::abort();
  for (size_t i = 0; i < old.size(); ++i) {
    bool mine = false;
    for (const auto& [first, last] : owned)
      mine = mine || (i >= first && i < last);
    if (!mine && out[i] != old[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DropCall call;
  if (morv::door::ParsePcboardSys(bytes, call).empty()) {
    std::string out;
    if (!morv::door::FormatPcboardSys(morv::fuzz::LeavingCall(call), bytes, out)
             .empty())
      std::abort();
    CheckKept(bytes, out, {{0, 9}, {40, 52}, {78, 80}, {121, 125}});
    DropCall again;
    if (!morv::door::ParsePcboardSys(out, again).empty()) std::abort();
    if (again.ConnectSpeed != call.ConnectSpeed ||
        again.Caller.UserName != call.Caller.UserName)
      std::abort();
  }
  for (int port : {1, 2}) {
    if (!morv::door::ParsePcboardSys12(bytes, port, call).empty()) continue;
    std::string out;
    if (!morv::door::FormatPcboardSys12(morv::fuzz::LeavingCall(call), bytes,
                                        out)
             .empty())
      std::abort();
    CheckKept(bytes, out, {{0, 10}, {76, 80}});
    DropCall again;
    if (!morv::door::ParsePcboardSys12(out, port, again).empty()) std::abort();
    if (again.ConnectSpeed != call.ConnectSpeed) std::abort();
  }
  return 0;
}
