// The caller's line on one port of the serial library.
#ifndef MORV_DOOR_SERIAL_PORT_LINE_H_
#define MORV_DOOR_SERIAL_PORT_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "door/serial/remote_line.h"
#include "door/serial/serial_port.h"
#include "platform/clock.h"

namespace morv::serial {

class PortLine : public RemoteLine {
 public:
  PortLine(SerialLibrary& library, int port, platform::Clock& clock)
      : library_(library), port_(port), clock_(clock) {}

  void Service() override;
  void Flush() override;
  void TakeIn() override;
  bool CarrierPresent() override;
  int Send(std::string_view text) override;
  int SendGrowing(std::string_view text, int limit) override {
    return library_.SendGrowing(port_, text, limit);
  }
  int QueuedCount() override;
  int ReceiveCount() override;
  std::string Read(int count) override;
  int WaitDescriptor() const override;
  int OutputDescriptor() const override {
    return library_.OutputDescriptor(port_);
  }
  void Hold(bool on) override;
  std::optional<platform::WindowSize> TakeWindowSize() override {
    return library_.TakeWindowSize(port_);
  }

 private:
  SerialLibrary& library_;
  int port_;
  platform::Clock& clock_;
  int64_t looked_ms_ = -1;
  int questions_since_clock_ = 0;
};

}  // namespace morv::serial

#endif  // MORV_DOOR_SERIAL_PORT_LINE_H_
