// The remote line interface on a port of the serial library.
#include "door/serial/port_line.h"

namespace morv::serial {
namespace {

// The door asks for the carrier with every text it sends, and a screen is
// a few hundred texts; looking at the line costs a system call. Between two
// waits (after each of which the line is looked at in any case) it is
// looked at no more often than this: keys typed ahead and a lost line are
// still seen within this time while output goes on.
constexpr int64_t kLookEveryMs = 2;
// Output asks several times for each line it sends; the clock itself is
// read on every this many questions between waits, not on each.
constexpr int kQuestionsPerClock = 16;

}  // namespace

void PortLine::Service() {
  if (looked_ms_ >= 0 && ++questions_since_clock_ < kQuestionsPerClock) return;
  questions_since_clock_ = 0;
  int64_t now = clock_.MonotonicMs();
  if (looked_ms_ >= 0 && now - looked_ms_ < kLookEveryMs) return;
  looked_ms_ = now;
  library_.Service(now, false);
}

void PortLine::Flush() { library_.Transmit(clock_.MonotonicMs()); }

void PortLine::TakeIn() {
  looked_ms_ = clock_.MonotonicMs();
  questions_since_clock_ = 0;
  library_.Service(looked_ms_, true);
}

bool PortLine::CarrierPresent() {
  uint8_t status = 0;
  library_.ModemStatus(port_, status);
  return (status & platform::kModemCarrier) != 0;
}

int PortLine::Send(std::string_view text) { return library_.Send(port_, text); }

int PortLine::QueuedCount() {
  int sent = 0, queued = 0;
  library_.TransmitCounts(port_, sent, queued);
  return queued;
}

int PortLine::ReceiveCount() {
  int count = 0;
  library_.ReceiveCount(port_, count);
  return count;
}

std::string PortLine::Read(int count) {
  std::string text;
  library_.Read(port_, count, text);
  return text;
}

int PortLine::WaitDescriptor() const { return library_.WaitDescriptor(port_); }

void PortLine::Hold(bool on) {
  if (on)
    library_.Hold(port_);
  else
    library_.Release(port_);
}

}  // namespace morv::serial
