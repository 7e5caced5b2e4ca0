// The caller's line of a remote call: which line it is (standard
// input/output, an inherited socket, a serial device), opening it through
// the serial library with the call's speed and framing, and closing it.
#include <cstdio>
#include <cstdlib>

#include "common/basic_number.h"
#include "door/door.h"
#include "platform/serial_device.h"
#include "platform/stream_line.h"

namespace morv::door {
namespace {

// How long the last output of a call may take to leave at the end.
constexpr int64_t kCloseDrainMs = 3000;
// The door asks for the carrier with every text it sends, and a screen is
// a few hundred texts; looking at the line costs a system call. Between two
// waits (after each of which the line is looked at in any case) it is
// looked at no more often than this: keys typed ahead and a lost line are
// still seen within this time while output goes on.
constexpr int64_t kLookEveryMs = 2;

// The door's RemoteLine on one port of the serial library.
class PortLine : public serial::RemoteLine {
 public:
  PortLine(serial::SerialLibrary& library, int port, platform::Clock& clock)
      : library_(library), port_(port), clock_(clock) {}

  void Service() override {
    int64_t now = clock_.MonotonicMs();
    if (looked_ms_ >= 0 && now - looked_ms_ < kLookEveryMs) return;
    looked_ms_ = now;
    library_.Service(now, false);
  }
  void Flush() override { library_.Transmit(clock_.MonotonicMs()); }
  void TakeIn() override {
    looked_ms_ = clock_.MonotonicMs();
    library_.Service(looked_ms_, true);
  }
  bool CarrierPresent() override {
    uint8_t status = 0;
    library_.ModemStatus(port_, status);
    return (status & platform::kModemCarrier) != 0;
  }
  int Send(std::string_view text) override {
    return library_.Send(port_, text);
  }
  int QueuedCount() override {
    int sent = 0, queued = 0;
    library_.TransmitCounts(port_, sent, queued);
    return queued;
  }
  int ReceiveCount() override {
    int count = 0;
    library_.ReceiveCount(port_, count);
    return count;
  }
  std::string Read(int count) override {
    std::string text;
    library_.Read(port_, count, text);
    return text;
  }
  int WaitDescriptor() const override { return library_.WaitDescriptor(port_); }
  void Hold(bool on) override {
    if (on)
      library_.Hold(port_);
    else
      library_.Release(port_);
  }

 private:
  serial::SerialLibrary& library_;
  int port_;
  platform::Clock& clock_;
  int64_t looked_ms_ = -1;
};

}  // namespace

void Door::OpenCallerLine() {
  call_times_known_ = true;
  std::string kind = state.LineKind.empty() ? "STDIO" : state.LineKind;
  std::string why;
  std::unique_ptr<platform::LineDevice> device;
  if (kind == "SOCKET") {
    device = platform::OpenSocketLine(state.LineHandle, why);
    if (!device) why = "The caller's socket cannot be used: " + why + ".";
  } else if (kind == "TTY") {
    std::string path = state.LineDevice.empty()
                           ? platform::ComPortDevice(state.CommPort)
                           : state.LineDevice;
    device = platform::OpenSerialDevice(path, why);
    if (!device)
      why = "The caller's serial line cannot be opened: " + why + ".";
  } else {
    caller_on_stdio_ = true;
    device = platform::OpenStandardIoLine(why);
    if (!device)
      why = "The caller is not on standard input and output: " + why +
            ". Start the door from the BBS with the caller there, or name "
            "the line with SOCKET=n or TTY=device.";
  }
  if (!device) StartupFailure(why);
  // The sysop watches a socket or serial call on the terminal the door
  // was started from, when there is one.
  if (!caller_on_stdio_) {
    std::string no_terminal;
    console_.ClaimTerminal(no_terminal);
  }
  // A stream has no port number of its own; a serial device named by path
  // takes the call's port when that is one the library knows.
  if (kind != "TTY" || !state.LineDevice.empty()) {
    if (state.CommPort < 1 || state.CommPort > serial::kPortCount)
      state.CommPort = 1;
  }
  if (kind == "TTY") {
    OpenCommPort(state.IrqToken, state.AddressToken, std::move(device));
  } else {
    // A stream takes no speed or framing: it is opened at the top speed of
    // the table, and the call keeps the speed the BBS reported.
    if (state.LockedSpeed != 0) state.ConnectSpeed = state.LockedSpeed;
    int error = serial_.Open(state.CommPort, -1152, 0, 1, 8, std::move(device));
    if (error != 0) CommPortFailure(error);
  }
  serial_.SetTelnet(state.CommPort, state.TelnetFilter == 1);
  port_line_ = std::make_unique<PortLine>(serial_, state.CommPort, clock_);
  line_ = port_line_.get();
}

void Door::OpenCommPort(const std::string& irq_text,
                        const std::string& addr_text,
                        std::unique_ptr<platform::LineDevice> device) {
  int port = state.CommPort;
  int irq = 0, address = 0;
  if (!irq_text.empty())
    irq = static_cast<int>(
        LeadingNumber(irq_text.size() > 4 ? irq_text.substr(4) : ""));
  if (addr_text.size() > 7)
    address =
        static_cast<int>(std::strtol(addr_text.substr(7).c_str(), nullptr, 16));
  if (irq != 0 && address != 0 && serial_.SetAddress(port, address, irq) != 0)
    StartupFailure("Not able to set new IRQ and Address");
  if (state.LockedSpeed != 0) state.ConnectSpeed = state.LockedSpeed;
  int32_t code = state.ConnectSpeed;
  if (code == 38400) code = -384;
  if (code == 76800) code = -768;
  if (code == 115200) code = -1152;
  int parity = 0, data_bits = 8;
  if (state.DataBits == 7) {
    parity = 2;
    data_bits = 7;
  }
  int error = serial_.Open(port, code, parity, 1, data_bits, std::move(device));
  if (error != 0) CommPortFailure(error);
  serial_.SetCtsHandshake(port, true);
}

void Door::CommPortFailure(int error) {
  std::string message =
      "Error " + NumberText(static_cast<float>(error)) + " opening comm port";
  if (error == serial::kBadSpeed)
    message += " (speed " + std::to_string(state.ConnectSpeed) +
               " is not in the port's table)";
  else if (!serial_.LastError().empty())
    message += " (" + serial_.LastError() + ")";
  StartupFailure(message);
}

void Door::CloseCallerLine() {
  if (port_line_ == nullptr) return;
  if (Remote()) {
    const int64_t end = clock_.MonotonicMs() + kCloseDrainMs;
    port_line_->TakeIn();
    while (port_line_->QueuedCount() > 0 && port_line_->CarrierPresent() &&
           clock_.MonotonicMs() < end) {
      console_.Sleep(10, {});
      port_line_->TakeIn();
    }
    serial_.SetCtsHandshake(state.CommPort, false);
  }
  line_ = nullptr;
  port_line_.reset();
  serial_.Close(state.CommPort);
}

}  // namespace morv::door
