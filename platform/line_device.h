// The descriptor under one port of the serial library: a serial device, or
// a stream the BBS hands over (standard input/output, an inherited socket).
// Every call returns at once; nothing here blocks or sleeps.
#ifndef MORV_PLATFORM_LINE_DEVICE_H_
#define MORV_PLATFORM_LINE_DEVICE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace morv::platform {

// Bits of the modem-status register as the PC's serial chip reports them.
inline constexpr uint8_t kModemCts = 0x10;
inline constexpr uint8_t kModemDsr = 0x20;
inline constexpr uint8_t kModemRing = 0x40;
inline constexpr uint8_t kModemCarrier = 0x80;

struct LineSettings {
  int32_t speed = 0;  // bits per second
  int data_bits = 8;
  char parity = 'N';  // N, O, E, M or S
  int stop_bits = 1;
};

class LineDevice {
 public:
  virtual ~LineDevice() = default;

  // Speed and framing; "" when taken, else why not. Streams take anything.
  virtual std::string Configure(const LineSettings& settings) = 0;
  // CTS handshaking in the device itself, where it has such a thing.
  virtual void SetCtsHandshake(bool on) = 0;
  // Appends what has arrived to `out`. False once the peer is gone (end of
  // file, EIO, a hang-up event, a reset).
  virtual bool ReadAvailable(std::string& out) = 0;
  // Writes as much of `data` as the line takes now, in one write where it
  // can. Returns the count written, or -1 once the peer is gone.
  virtual long WriteSome(std::string_view data) = 0;
  // The modem-status bits; the carrier bit is clear once the peer is gone.
  virtual uint8_t ModemStatus() = 0;
  // The descriptor to wait on for input.
  virtual int WaitDescriptor() const = 0;
  // The descriptor that becomes writable when the line takes more output,
  // or -1 when it cannot be waited on.
  virtual int OutputDescriptor() const { return -1; }
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_LINE_DEVICE_H_
