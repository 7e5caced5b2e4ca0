// A serial device (/dev/ttyS0, a USB adapter, a pseudo-terminal in tests)
// as the caller's line: termios for speed and framing, CTS handshaking,
// DTR and RTS raised, carrier detect from the modem lines. The line is left
// up when the door closes it: the BBS hangs up, not the door.
#ifndef MORV_PLATFORM_SERIAL_DEVICE_H_
#define MORV_PLATFORM_SERIAL_DEVICE_H_

#include <memory>
#include <string>

#include "platform/line_device.h"

namespace morv::platform {

// Null, with the reason in `why`, when the device cannot be opened or is
// not a terminal device.
std::unique_ptr<LineDevice> OpenSerialDevice(const std::string& path,
                                             std::string& why);

// The device of a COM port: COMn is /dev/ttyS(n-1).
std::string ComPortDevice(int port);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_SERIAL_DEVICE_H_
