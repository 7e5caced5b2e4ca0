// The serial library: a table of 16 logical ports, two port slots with a
// receive and a transmit ring of 8192 characters each, the speed table and
// the error codes the door relies on. Under each open port is a line device
// (a serial device or a stream the BBS handed over); the service routine,
// run by every library call that needs it and by every polling pass of the
// door, moves bytes between the device and the rings without blocking.
#ifndef MORV_DOOR_SERIAL_SERIAL_PORT_H_
#define MORV_DOOR_SERIAL_SERIAL_PORT_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line_device.h"
#include "platform/telnet_filter.h"

namespace morv::serial {

inline constexpr int kRingSize = 8192;
// The storage a receive ring starts with: the keys of a few looks.
inline constexpr int kKeysStorage = 256;
inline constexpr int kPortCount = 16;
inline constexpr int kSlotCount = 2;

// Error codes (0 is success); window errors are in window.h.
inline constexpr int kBadPort = -1;
inline constexpr int kBadSpeed = -2;
inline constexpr int kBadParity = -3;
inline constexpr int kBadStopBits = -4;
inline constexpr int kBadDataBits = -5;
inline constexpr int kPortNotOpen = -7;
inline constexpr int kNoRoom = -8;
inline constexpr int kNoChip = -9;
inline constexpr int kBadIrq = -14;
inline constexpr int kNoSlot = -26;

// Gives a ring's storage back. Grown storage is mapped on its own, so that
// giving it back returns it to the system and leaves no large free block in
// the heap.
struct RingRelease {
  size_t mapped = 0;  // 0: taken with new[]
  void operator()(char* data) const;
};

// A ring of 8192 characters. A stream's transmit ring may grow past that
// while output waits (PushGrowing), so that long output reaches the line in
// few large writes; it shrinks back when asked to once it is empty.
class Ring {
 public:
  // `first_storage` characters of storage are taken at the first push, as
  // long as what waits fits in them; past that the ring takes its whole
  // size. A receive ring holds a few keys at a time, and an 8 kB block
  // taken for them would lie in the middle of the heap for the visit.
  explicit Ring(int first_storage = kRingSize)
      : first_storage_(first_storage) {}

  int count() const { return count_; }
  int room() const { return capacity_ - count_; }
  // All of `text` or nothing.
  bool Push(std::string_view text);
  // All of `text`, growing the storage when it is too small, as long as no
  // more than `limit` characters would be waiting; else nothing.
  bool PushGrowing(std::string_view text, int limit);
  // One character; false when full.
  bool PushChar(char c);
  std::string Pop(int count);
  // The queued characters in order, without removing them.
  std::string Peek() const;
  // The same in one piece: a view of the storage when they lie in one, or
  // else of `spare`, which then holds a copy.
  std::string_view Contents(std::string& spare) const;
  void Drop(int count);
  // Gives grown storage back when the ring is empty.
  void Shrink();

 private:
  using Storage = std::unique_ptr<char[], RingRelease>;
  static Storage Take(int size);
  // Storage for `needed` characters in order, the queued ones moved to
  // its front when it has to be taken anew; false when it cannot be had.
  bool Hold(int64_t needed, int capacity);

  // Taken when the first character comes: a slot no call uses holds no
  // storage, and a ring is never cleared (only what was pushed is read).
  Storage data_;
  int first_storage_;
  int stored_ = 0;  // characters of storage; the ring wraps at this
  int capacity_ = kRingSize;
  int head_ = 0;
  int count_ = 0;
};

struct PortAddress {
  uint16_t base;
  int irq;
};

// Line errors by kind.
struct LineErrors {
  int overruns = 0;
  int parity = 0;
  int framing = 0;
  int breaks = 0;
};

class SerialLibrary {
 public:
  SerialLibrary();
  ~SerialLibrary();

  // The accepted speeds: the values, and the codes -384, -576, -768 and
  // -1152 for 38400, 57600, 76800 and 115200. The divisor of 115200
  // (or 0 for a speed not in the table).
  static int Divisor(int32_t speed);
  // The speed in bits per second for a speed or code; 0 when not accepted.
  static int32_t BitsPerSecond(int32_t speed);
  // The chip's line-control value for the framing.
  static int LineControl(int parity, int stop_bits, int data_bits);

  // Switches to the table of PS/2 machines.
  void UsePs2Table();
  PortAddress Address(int port) const;
  int SetAddress(int port, int base, int irq);

  // Validates, then opens the port on `device` (null: no chip answers).
  // On -9 the device's reason is in LastError().
  int Open(int port, int32_t speed, int parity, int stop_bits, int data_bits,
           std::unique_ptr<platform::LineDevice> device);
  int Close(int port);
  int SetCtsHandshake(int port, bool on);
  // Telnet framing: commands are taken out of what comes in, and 0xFF is
  // doubled in what goes out; turning it on queues the door's offers
  // (ECHO, SUPPRESS-GO-AHEAD, BINARY, NAWS), and the answers to the
  // client's requests are sent as they come.
  int SetTelnet(int port, bool on);
  int Send(int port, std::string_view text);
  // As Send, but the transmit ring grows to hold up to `limit` characters
  // rather than refuse the text.
  int SendGrowing(int port, std::string_view text, int limit);
  // The window size a telnet client last reported, once after each report.
  std::optional<platform::WindowSize> TakeWindowSize(int port);
  int TransmitCounts(int port, int& sent, int& queued);
  int ReceiveCount(int port, int& count);
  int Read(int port, int count, std::string& text);
  // Bits 0 to 7 of the modem-status register as last read; bit 7 is the
  // carrier.
  int ModemStatus(int port, uint8_t& status);
  int Hold(int port);
  int Release(int port);
  int Errors(int port, LineErrors& errors);
  // The descriptor to wait on for the port's input, or -1.
  int WaitDescriptor(int port) const;
  int OutputDescriptor(int port) const;

  // The service routine for every open port that is not held: takes in
  // what has arrived; sends what is queued when `transmit` is true or the
  // transmit ring is full (so that a screen leaves in one write). A port whose
  // queue has not moved for `stall_ms` while the peer keeps it waiting loses
  // its carrier.
  void Service(int64_t now_ms, bool transmit);
  // Sends what is queued as far as each line takes it now, without looking
  // for input: a write that answers a key does not cost a read first.
  void Transmit(int64_t now_ms);
  // Gives back what transmit rings grew to and no longer hold: at rest,
  // after long output.
  void ReleaseGrownRings();

  const std::string& LastError() const { return last_error_; }

  static constexpr int64_t kStallMs = 30000;

 private:
  struct Slot {
    int port = 0;  // 0: free
    std::unique_ptr<platform::LineDevice> device;
    Ring receive{kKeysStorage};
    Ring transmit;
    int sent_since_query = 0;
    uint8_t modem_status = 0;
    LineErrors errors;
    bool cts_handshake = false;
    bool held = false;
    bool telnet = false;
    bool lost = false;
    int64_t last_progress_ms = -1;
    platform::CallerInputFilter filter{false};
  };

  Slot* Find(int port);
  const Slot* Find(int port) const;
  void ServiceSlot(Slot& slot, int64_t now_ms, bool transmit);
  void TransmitSlot(Slot& slot, int64_t now_ms, bool transmit);

  std::array<PortAddress, kPortCount> table_;
  std::array<Slot, kSlotCount> slots_;
  std::string last_error_;
};

}  // namespace morv::serial

#endif  // MORV_DOOR_SERIAL_SERIAL_PORT_H_
