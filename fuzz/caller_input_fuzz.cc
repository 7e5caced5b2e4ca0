// Fuzz target: the caller's bytes on their way in. First the telnet filter
// alone: the bytes cut into pieces at the places the input picks must give
// what they give in one piece, the same answers to the client and the same
// window size, and no more than one answer to each request. Then the whole path
// of a remote call: the bytes arrive on a socket, pass the serial library (with
// the telnet filter when the first byte is odd), through the key decoder (from
// UTF-8 when the first byte's second bit is set) and are read by the door's
// line input, reply after reply, until the caller's end of the socket closes.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/telnet_filter.h"
#include "tests/support/test_door.h"

namespace {

void CheckFilterPieces(bool telnet, std::string_view bytes,
                       std::string_view cuts) {
  morv::platform::CallerInputFilter whole(telnet);
  std::string opening = whole.Opening();
  std::string want;
  whole.Feed(bytes, want);
  if (want.size() > bytes.size()) std::abort();
  if (!telnet && want != bytes) std::abort();
  std::string replies = whole.TakeReplies();
  size_t requests = 0;
  for (char c : bytes) requests += static_cast<unsigned char>(c) == 255;
  if (replies.size() > 3 * requests) std::abort();
  std::optional<morv::platform::WindowSize> size = whole.TakeWindowSize();

  morv::platform::CallerInputFilter pieces(telnet);
  if (pieces.Opening() != opening) std::abort();
  std::string got;
  size_t at = 0;
  for (char cut : cuts) {
    if (at >= bytes.size()) break;
    size_t length = static_cast<unsigned char>(cut) % 8;
    pieces.Feed(bytes.substr(at, length), got);
    at += std::min(length, bytes.size() - at);
  }
  pieces.Feed(bytes.substr(at), got);
  if (got != want) std::abort();
  if (pieces.TakeReplies() != replies) std::abort();
  if (pieces.TakeWindowSize() != size) std::abort();
}

void PlayRemoteCall(bool telnet, bool utf8, std::string_view bytes) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
  // The caller's bytes wait in the socket, then the caller hangs up; the
  // door may still write its echo.
  if (write(fds[0], bytes.data(), bytes.size()) !=
      static_cast<ssize_t>(bytes.size())) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  shutdown(fds[0], SHUT_WR);

  morv::door::TestDoor t;
  morv::door::DoorState& s = t.door.state;
  s.Call.ConnectSpeed = 2400;
  s.Call.AnsiEnabled = 1;
  s.Call.CommPort = 1;
  s.Call.LineKind = "SOCKET";
  s.Call.LineHandle = fds[1];
  s.TelnetFilter = telnet ? 1 : 0;
  s.CallerCharset =
      utf8 ? morv::door::Charset::kUtf8 : morv::door::Charset::kCp437;
  s.NonStop = 1;
  try {
    t.OpenCallerLine();
    // A hang-up must end the call long before every reply has been read.
    for (int reply = 0; reply <= static_cast<int>(bytes.size()) + 1; ++reply) {
      std::string answer =
          t.door.InputLine("? ", 7, morv::door::InputMode().MaxLength(70));
      if (answer.size() > 70) std::abort();
    }
    std::abort();
  } catch (const morv::door::ProgramEnd&) {
  } catch (const morv::door::RunError&) {
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool telnet = (data[0] & 1) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckFilterPieces(telnet, rest, rest.substr(0, rest.size() / 2));
  PlayRemoteCall(telnet, (data[0] & 2) != 0, rest);
  return 0;
}
