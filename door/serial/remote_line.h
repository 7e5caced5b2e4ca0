// The caller's line as the door layer sees it: a transmit queue, a receive
// buffer and the carrier. The serial library provides it for remote calls;
// tests provide a fake. Local calls have none.
#ifndef MORV_DOOR_SERIAL_REMOTE_LINE_H_
#define MORV_DOOR_SERIAL_REMOTE_LINE_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/telnet_filter.h"

namespace morv::serial {

class RemoteLine {
 public:
  virtual ~RemoteLine() = default;
  // Moves bytes between the line and the buffers without blocking.
  virtual void Service() = 0;
  virtual bool CarrierPresent() = 0;
  // Queues the whole text or nothing; 0, or -8 when there is no room.
  virtual int Send(std::string_view text) = 0;
  // As Send, but the queue may grow to `limit` characters rather than
  // refuse the text; a line that cannot grow its queue just sends.
  virtual int SendGrowing(std::string_view text, int limit) {
    (void)limit;
    return Send(text);
  }
  virtual int QueuedCount() = 0;
  virtual int ReceiveCount() = 0;
  // Up to `count` received characters.
  virtual std::string Read(int count) = 0;
  // A descriptor to wait on for input, or -1.
  virtual int WaitDescriptor() const = 0;
  // A descriptor that becomes writable when the line takes more output,
  // or -1.
  virtual int OutputDescriptor() const { return -1; }
  // Sends what is queued as far as the line takes it now, without looking
  // for input. Service() may keep output back to gather it into fewer
  // writes; the door flushes before it waits.
  virtual void Flush() { Service(); }
  // Takes in what has arrived and sends what is queued, now: what woke a
  // wait is answered at once.
  virtual void TakeIn() { Service(); }
  // While held the line is left alone: nothing is sent or taken in.
  virtual void Hold(bool on) { (void)on; }
  // The caller's window size when the line reported a new one.
  virtual std::optional<platform::WindowSize> TakeWindowSize() {
    return std::nullopt;
  }
};

}  // namespace morv::serial

#endif  // MORV_DOOR_SERIAL_REMOTE_LINE_H_
