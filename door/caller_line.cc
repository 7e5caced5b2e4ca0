// Opening, using and closing the caller's line.
#include "door/caller_line.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "common/basic_number.h"
#include "door/serial/port_line.h"
#include "platform/serial_device.h"
#include "platform/signals.h"
#include "platform/stream_line.h"

namespace morv::door {
namespace {

// How long the last output of a call may take to leave at the end.
constexpr int64_t kCloseDrainMs = 3000;

}  // namespace

CallerLine::CallerLine(platform::Console& console, platform::Clock& clock)
    : console_(console), clock_(clock) {}

CallerLine::~CallerLine() = default;

std::string CallerLine::Open(LineRequest& request) {
  std::string kind = request.kind.empty() ? "STDIO" : request.kind;
  std::string why;
  std::unique_ptr<platform::LineDevice> device;
  if (kind == "SOCKET") {
    device = platform::OpenSocketLine(request.handle, why);
    if (!device) return "The caller's socket cannot be used: " + why + ".";
  } else if (kind == "TTY") {
    std::string path = request.device.empty()
                           ? platform::ComPortDevice(request.comm_port)
                           : request.device;
    device = platform::OpenSerialDevice(path, why);
    if (!device)
      return "The caller's serial line cannot be opened: " + why + ".";
  } else {
    on_stdio_ = true;
    device = platform::OpenStandardIoLine(why);
    if (!device)
      return "The caller is not on standard input and output: " + why +
             ". Start the door from the BBS with the caller there, or name "
             "the line with SOCKET=n or TTY=device.";
  }
  // The sysop watches a socket or serial call on the terminal the door
  // was started from, when there is one.
  if (!on_stdio_) {
    std::string no_terminal;
    console_.ClaimTerminal(no_terminal);
  }
  // A stream has no port number of its own; a serial device named by path
  // takes the call's port when that is one the library knows.
  if (kind != "TTY" || !request.device.empty()) {
    if (request.comm_port < 1 || request.comm_port > serial::kPortCount)
      request.comm_port = 1;
  }
  port_ = request.comm_port;
  if (kind == "TTY") {
    std::string failure = OpenCommPort(request, std::move(device));
    if (!failure.empty()) return failure;
  } else {
    // A stream takes no speed or framing: it is opened at the top speed of
    // the table, and the call keeps the speed the BBS reported.
    if (request.locked_speed != 0) request.connect_speed = request.locked_speed;
    int error = serial_.Open(port_, -1152, 0, 1, 8, std::move(device));
    if (error != 0) return PortFailure(error, request.connect_speed);
    stream_ = true;
  }
  serial_.SetTelnet(port_, request.telnet);
  decoder_ = platform::CallerKeyDecoder({.telnet = request.telnet});
  port_line_ = std::make_unique<serial::PortLine>(serial_, port_, clock_);
  line_ = port_line_.get();
  return "";
}

std::string CallerLine::OpenCommPort(
    LineRequest& request, std::unique_ptr<platform::LineDevice> device) {
  const std::string& irq_text = request.irq_token;
  const std::string& addr_text = request.address_token;
  int irq = 0, address = 0;
  if (!irq_text.empty())
    irq = static_cast<int>(
        LeadingNumber(irq_text.size() > 4 ? irq_text.substr(4) : ""));
  if (addr_text.size() > 7)
    address =
        static_cast<int>(std::strtol(addr_text.substr(7).c_str(), nullptr, 16));
  if (irq != 0 && address != 0 && serial_.SetAddress(port_, address, irq) != 0)
    return "Not able to set new IRQ and Address";
  if (request.locked_speed != 0) request.connect_speed = request.locked_speed;
  int32_t code = request.connect_speed;
  if (code == 38400) code = -384;
  if (code == 76800) code = -768;
  if (code == 115200) code = -1152;
  int parity = 0, data_bits = 8;
  if (request.data_bits == 7) {
    parity = 2;
    data_bits = 7;
  }
  int error =
      serial_.Open(port_, code, parity, 1, data_bits, std::move(device));
  if (error != 0) return PortFailure(error, request.connect_speed);
  serial_.SetCtsHandshake(port_, true);
  return "";
}

std::string CallerLine::PortFailure(int error, int32_t speed) const {
  std::string message =
      "Error " + NumberText(static_cast<float>(error)) + " opening comm port";
  if (error == serial::kBadSpeed)
    message +=
        " (speed " + std::to_string(speed) + " is not in the port's table)";
  else if (!serial_.LastError().empty())
    message += " (" + serial_.LastError() + ")";
  return message;
}

void CallerLine::Close(bool drain) {
  if (port_line_ == nullptr) return;
  if (drain) {
    const int64_t end = clock_.MonotonicMs() + kCloseDrainMs;
    port_line_->TakeIn();
    while (port_line_->QueuedCount() > 0 && port_line_->CarrierPresent() &&
           !platform::TerminationRequested() && clock_.MonotonicMs() < end) {
      console_.Sleep(10, {});
      port_line_->TakeIn();
    }
    serial_.SetCtsHandshake(port_, false);
  }
  line_ = nullptr;
  port_line_.reset();
  serial_.Close(port_);
}

bool CallerLine::CarrierPresent() {
  if (line_ == nullptr) return false;
  // The BBS's hang-up signal means the caller is gone, in every mode.
  if (platform::HangupRequested()) return false;
  line_->Service();
  return line_->CarrierPresent();
}

void CallerLine::TakeBytes() {
  if (line_ == nullptr) return;
  // Asked between every line of long output: the clock is read only when
  // bytes came in or a lone ESC waits for its delay.
  int count = line_->ReceiveCount();
  // The decoder is given no more than it has room to keep (a byte makes two
  // keys at most: an ESC and the key after it); the rest waits in the
  // receive ring, so that a long paste is taken whole as it is typed in.
  const size_t held = decoder_.pending() + kept_keys_.size();
  const size_t room = platform::CallerKeyDecoder::kMaxKeys > held + 1
                          ? (platform::CallerKeyDecoder::kMaxKeys - held) / 2
                          : 0;
  if (count > 0 && room == 0) return;
  count = static_cast<int>(std::min<size_t>(static_cast<size_t>(count), room));
  if (count > 0) {
    decoder_.Feed(line_->Read(count));
    last_input_ms_ = clock_.MonotonicMs();
  } else if (decoder_.waiting() &&
             clock_.MonotonicMs() - last_input_ms_ >= kEscapeDelayMs) {
    decoder_.Timeout();
  }
}

std::optional<platform::CallerKey> CallerLine::NextKey() {
  if (!kept_keys_.empty()) {
    platform::CallerKey key = kept_keys_.front();
    kept_keys_.pop_front();
    return key;
  }
  TakeBytes();
  while (std::optional<platform::CallerKey> key = decoder_.NextKey()) {
    // A position report answers a question asked; one that comes later (or
    // a flood of them) is no key.
    if (key->kind != platform::CallerKey::Kind::kCursorReport) return key;
  }
  return std::nullopt;
}

std::optional<platform::CallerKey> CallerLine::PeekKey() {
  if (kept_keys_.empty()) {
    std::optional<platform::CallerKey> key = NextKey();
    if (!key) return std::nullopt;
    kept_keys_.push_front(*key);
  }
  return kept_keys_.front();
}

bool CallerLine::KeyWaiting() {
  if (line_ == nullptr) return false;
  return !kept_keys_.empty() || decoder_.HasKey() || line_->ReceiveCount() > 0;
}

void CallerLine::UseUtf8(bool on) {
  utf8_ = on;
  decoder_.set_utf8(on);
}

bool CallerLine::AskForUtf8(int wait_ms) {
  if (line_ == nullptr) return false;
  // "\xC3\xA9" is e-acute in UTF-8, two characters in CP437.
  line_->Send("\r\xC3\xA9\x1b[6n");
  const int64_t end = clock_.MonotonicMs() + wait_ms;
  int column = 0;
  for (;;) {
    TakeBytes();
    while (std::optional<platform::CallerKey> key = decoder_.NextKey()) {
      if (key->kind == platform::CallerKey::Kind::kCursorReport) {
        column = key->column;
      } else if (kept_keys_.size() < platform::CallerKeyDecoder::kMaxKeys) {
        kept_keys_.push_back(*key);
      }
    }
    const int64_t now = clock_.MonotonicMs();
    if (column != 0 || now >= end || !CarrierPresent()) break;
    Wait(static_cast<int>(std::min<int64_t>(end - now, 50)), false);
  }
  // Whatever the terminal showed of the question goes again.
  line_->Send("\r  \r");
  UseUtf8(column == 2);
  return utf8_;
}

int CallerLine::Rows() {
  if (line_ == nullptr) return 0;
  if (std::optional<platform::WindowSize> size = line_->TakeWindowSize())
    rows_ = size->rows;
  return rows_;
}

bool CallerLine::Send(std::string_view cp437_text,
                      const std::function<void()>& before_wait) {
  if (line_ == nullptr) return true;
  // Nearly every text is short and finds room in a stream's queue at once.
  if (stream_ && !utf8_ && unflushed_ + cp437_text.size() < kWriteEvery &&
      line_->SendGrowing(cp437_text, kStreamQueue) == 0) {
    unflushed_ += cp437_text.size();
    return true;
  }
  std::string converted;
  if (utf8_) converted = platform::Cp437ToUtf8(cp437_text);
  std::string_view text = utf8_ ? std::string_view(converted) : cp437_text;
  // A stream's queue grows to hold long output, so that it goes to the
  // kernel in a few large writes; a serial line keeps its ring. A text
  // longer than the queue goes in pieces, each waiting for room; the
  // carrier, the hang-up and termination signals and the line's own limit
  // on a caller who stopped reading end a wait on a line that never drains.
  const int limit = stream_ ? kStreamQueue : serial::kRingSize;
  size_t at = 0;
  while (at < text.size()) {
    size_t piece = std::min<size_t>(text.size() - at, limit);
    while (line_->QueuedCount() + static_cast<int>(piece) > limit) {
      // A full queue is sent first; only a line that takes no more now is
      // waited for.
      line_->Flush();
      if (line_->QueuedCount() + static_cast<int>(piece) <= limit) break;
      before_wait();
      // A termination signal ends the wait as a hang-up does.
      if (platform::TerminationRequested()) return false;
      Wait(20, false);
      if (!CarrierPresent()) return false;
    }
    const std::string_view part = text.substr(at, piece);
    if ((stream_ ? line_->SendGrowing(part, limit) : line_->Send(part)) != 0)
      return false;
    at += piece;
    // Long output leaves a block at a time while the rest is made, so that
    // the caller's side takes it in meanwhile; a screen is far shorter and
    // still leaves in one write, at the next wait.
    unflushed_ += piece;
    if (stream_ && unflushed_ >= kWriteEvery) {
      unflushed_ = 0;
      line_->Flush();
    }
  }
  return true;
}

void CallerLine::Flush() {
  SendQueued();
  console_.Present();
}

void CallerLine::SendQueued() {
  unflushed_ = 0;
  if (line_ != nullptr) line_->Flush();
}

void CallerLine::Wait(int timeout_ms, bool keyboard) {
  // Output gathered since the last wait leaves now, in as few writes as
  // the line takes; what the line cannot take yet is tried again soon.
  if (line_ != nullptr) {
    unflushed_ = 0;
    line_->Flush();
    if (line_->QueuedCount() > 0 && timeout_ms > 10) timeout_ms = 10;
    // A line behind on its output is waited on until it takes more, so
    // that long output goes on as fast as the caller reads it. A line
    // that lost its carrier takes nothing more: its waits sleep as usual.
    const int out = line_->OutputDescriptor();
    if (line_->QueuedCount() > 0 && out >= 0 && line_->CarrierPresent()) {
      const int in = line_->WaitDescriptor();
      pollfd ready[2] = {{out, POLLOUT, 0}, {in, POLLIN, 0}};
      poll(ready, in >= 0 ? 2 : 1, timeout_ms);
      line_->TakeIn();
      return;
    }
    // A lone ESC (or a CR that an LF may follow) waits for the escape
    // delay, not for the next key; once the delay is over the decoder is
    // told at once, so that no wait is cut short again for it.
    TakeBytes();
    if (decoder_.waiting()) {
      int64_t left = last_input_ms_ + kEscapeDelayMs - clock_.MonotonicMs();
      timeout_ms = static_cast<int>(
          std::clamp<int64_t>(left, 1, std::max(timeout_ms, 1)));
    }
    // A key taken in earlier (during output) no longer wakes the wait: it
    // is answered now. A pause does not answer keys, so it sleeps on (a
    // zero timeout there would spin until the pause is over).
    if (keyboard && KeyWaiting()) timeout_ms = 0;
  }
  // A wait for the caller's next key is the door at rest: memory that a
  // long display freed goes back now, while nobody waits for the door.
  if (keyboard && timeout_ms >= kRestMs) {
    // The console shows what is new first: giving memory back takes a
    // while after a long display, and nobody should wait for it.
    console_.Present();
    serial_.ReleaseGrownRings();
    free_memory_.Check();
  }
  int fds[1] = {line_ != nullptr ? line_->WaitDescriptor() : -1};
  std::span<const int> line_fds(fds, fds[0] >= 0 ? 1 : 0);
  if (keyboard)
    console_.Wait(timeout_ms, line_fds);
  else
    console_.Sleep(timeout_ms, line_fds);
  // What woke the wait is taken in at once.
  if (line_ != nullptr) line_->TakeIn();
}

void CallerLine::Hold(bool on) {
  if (line_ == nullptr) return;
  if (on) line_->Flush();
  line_->Hold(on);
}

}  // namespace morv::door
