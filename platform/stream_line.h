// Caller's lines that the BBS hands over as a stream: the door's standard
// input and output, or an inherited socket. Their carrier is "the peer has
// not hung up". Reads and writes never block, and no shared descriptor
// flag is changed to get there.
#ifndef MORV_PLATFORM_STREAM_LINE_H_
#define MORV_PLATFORM_STREAM_LINE_H_

#include <memory>
#include <string>

#include "platform/line_device.h"

namespace morv::platform {

// The caller on standard input and output. A terminal there is put into
// raw mode until the line is destroyed. Null, with the reason in `why`,
// when standard input or output cannot be the caller's line: not open,
// /dev/null, a plain file, or input already at its end.
std::unique_ptr<LineDevice> OpenStandardIoLine(std::string& why);

// An inherited socket. Null, with the reason, when `fd` is not open or not
// a connected stream socket. On TCP, TCP_NODELAY is set; the descriptor is
// closed on exec of a child and never shut down.
std::unique_ptr<LineDevice> OpenSocketLine(int fd, std::string& why);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_STREAM_LINE_H_
