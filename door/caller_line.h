// The caller's line of a remote call: which line it is (standard
// input/output, an inherited socket, a serial device), opening it through
// the serial library with the call's speed and framing, the carrier, the
// characters waiting, sending with a wait for room, and closing. A local
// call has no line.
#ifndef MORV_DOOR_CALLER_LINE_H_
#define MORV_DOOR_CALLER_LINE_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "door/serial/remote_line.h"
#include "door/serial/serial_port.h"
#include "platform/caller_keys.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/free_memory.h"

namespace morv::door {

// What opening the line needs to know of the call.
struct LineRequest {
  std::string kind;    // "" or "STDIO", "SOCKET", "TTY"
  int handle = -1;     // the socket's descriptor
  std::string device;  // a serial device's path; "" takes the COM port's
  int comm_port = 0;   // set to the port the line is opened on
  std::string irq_token, address_token;  // "IRQ=5", "ADDR=&H2E8" or ""
  int32_t locked_speed = 0;
  int32_t connect_speed = 0;  // a locked speed replaces it
  int data_bits = 8;
  bool telnet = false;
};

// How the caller's terminal shows characters: code page 437 as it is (BBS
// terminals, and a BBS that translates), UTF-8, or asked of the terminal.
enum class Charset { kCp437, kUtf8, kAuto };

class CallerLine {
 public:
  CallerLine(platform::Console& console, platform::Clock& clock);
  ~CallerLine();

  // Opens the line `request` names; "" or a message saying why it cannot be
  // used. A socket or serial call puts the console on the terminal the door
  // was started from, when there is one.
  std::string Open(LineRequest& request);
  // Uses a line owned by the caller of this (tests).
  // `stream`: the line's hang-up wakes a wait by itself.
  void Attach(serial::RemoteLine* line, bool stream = false) {
    line_ = line;
    stream_ = stream;
  }
  // Sends what is still queued (for a short while at most, and only with
  // `drain` and a carrier) and closes the port.
  void Close(bool drain);

  bool attached() const { return line_ != nullptr; }
  // True when the caller is on the door's standard input and output: then
  // nothing meant for the sysop may be written there.
  bool OnStandardIo() const { return on_stdio_; }
  // True on a stream (standard input and output, a socket): its hang-up
  // makes the wait descriptor readable and so ends a wait by itself, where
  // a serial line's carrier has to be looked at now and then.
  bool HangupEndsWait() const { return stream_; }

  // False without a line, after the BBS's hang-up signal or without the
  // line's carrier.
  bool CarrierPresent();
  // The next key the caller typed, decoded from what the line brought in
  // (escape sequences whole, UTF-8 as CP437 when the caller speaks it);
  // nothing while none is complete. A lone ESC becomes the Escape key once
  // the line has been quiet for kEscapeDelayMs.
  std::optional<platform::CallerKey> NextKey();
  // The key NextKey would give, left in its place.
  std::optional<platform::CallerKey> PeekKey();
  // True when a key may be ready: one decoded, or bytes not yet looked at.
  bool KeyWaiting();
  // Queues the text, in pieces of the transmit ring, waiting for room as
  // long as the carrier holds; `before_wait` runs before each wait. False
  // when the carrier went or the line refused the text.
  bool Send(std::string_view text, const std::function<void()>& before_wait);
  // Sends what is queued as far as the line takes it now, and shows the
  // console's page as it stands: both sides see what was written so far.
  void Flush();
  // Sends what is queued as far as the line takes it now; the console
  // waits for the next Flush or wait.
  void SendQueued();
  // Waits up to `timeout_ms` for a key at the console or a byte from the
  // line (`keyboard` false: for the line only, the keys left waiting),
  // sending what is queued first and taking in what woke the wait.
  void Wait(int timeout_ms, bool keyboard);
  // While held the line is left alone.
  void Hold(bool on);

  // Text sent is CP437; a UTF-8 caller gets it converted, and what he
  // types is converted back.
  void UseUtf8(bool on);
  bool utf8() const { return utf8_; }
  // Asks the terminal: a character of two bytes in UTF-8 and a request for
  // the cursor's position. A UTF-8 terminal moves one column, any other
  // two; no answer within `wait_ms` means CP437. Keys typed meanwhile are
  // kept for later. Sets the character set found and returns it.
  bool AskForUtf8(int wait_ms);
  // The rows of the caller's window as his telnet client last reported
  // them; 0 when unknown.
  int Rows();

  // An escape sequence's bytes come together; ESC followed by nothing for
  // this long is the Escape key.
  static constexpr int64_t kEscapeDelayMs = 100;

  serial::SerialLibrary& library() { return serial_; }

 private:
  std::string OpenCommPort(LineRequest& request,
                           std::unique_ptr<platform::LineDevice> device);
  std::string PortFailure(int error, int32_t speed) const;
  // Feeds what the line brought in to the decoder, and tells it of a quiet
  // line once the escape delay has passed.
  void TakeBytes();

  platform::Console& console_;
  platform::Clock& clock_;
  serial::SerialLibrary serial_;
  std::unique_ptr<serial::RemoteLine> port_line_;
  serial::RemoteLine* line_ = nullptr;
  int port_ = 0;
  bool on_stdio_ = false;
  platform::CallerKeyDecoder decoder_;
  int64_t last_input_ms_ = 0;
  std::deque<platform::CallerKey> kept_keys_;  // typed while asking
  bool utf8_ = false;
  int rows_ = 0;
  bool stream_ = false;
  // How much output a stream's queue holds before it must be sent.
  static constexpr int kStreamQueue = 1 << 20;
  // Output queued on a stream since it was last offered to the line; past
  // kWriteEvery it is offered at once.
  size_t unflushed_ = 0;
  static constexpr size_t kWriteEvery = 64 << 10;
  // A key wait at least this long is a rest, in which memory that was
  // freed goes back to the system once there is more than this much.
  static constexpr int kRestMs = 50;
  platform::FreeMemoryReturn free_memory_{256 << 10};
};

}  // namespace morv::door

#endif  // MORV_DOOR_CALLER_LINE_H_
