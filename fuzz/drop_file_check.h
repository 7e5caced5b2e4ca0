// What every drop-file fuzz target checks of a file that reads: the rewrite
// takes it, reads again, and hands back the bytes the door does not own.
#ifndef MORV_FUZZ_DROP_FILE_CHECK_H_
#define MORV_FUZZ_DROP_FILE_CHECK_H_

#include <cstdlib>
#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace morv::fuzz {

// The call as the door leaves it: the figures read, a minute used, a
// minute credited, the BBS flags as the reader gave them.
inline door::DropCall LeavingCall(const door::DropCall& read) {
  door::DropCall call = read;
  call.MinutesLeft = read.MinutesGranted - 1;
  call.CreditedMinutes = 1;
  call.StartedLocal = read.ConnectSpeed == 1;
  return call;
}

// Parses `bytes` with `parse`; when it reads, formats it with `format`,
// checks that the result reads again with the same caller, and that the
// bytes after the first `owned_lines` lines of the old file come back
// unchanged at the end of the new one.
template <typename Parse, typename Format>
void CheckTextLayout(std::string_view bytes, Parse parse, Format format,
                     size_t owned_lines) {
  door::DropCall call;
  if (!parse(bytes, call).empty()) return;
  std::string out;
  if (!format(LeavingCall(call), bytes, out).empty()) std::abort();
  door::DropCall again;
  if (!parse(out, again).empty()) std::abort();
  if (again.ConnectSpeed != call.ConnectSpeed ||
      again.CommPort != call.CommPort)
    std::abort();
  door::DropLines lines = door::SplitDropLines(bytes);
  std::string_view kept = door::BytesAfterLine(bytes, lines, owned_lines);
  if (out.size() < kept.size() ||
      out.compare(out.size() - kept.size(), kept.size(), kept) != 0)
    std::abort();
}

}  // namespace morv::fuzz

#endif  // MORV_FUZZ_DROP_FILE_CHECK_H_
