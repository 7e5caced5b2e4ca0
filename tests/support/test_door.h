// A door on a fake console, a fake clock and, for remote calls, a fake
// caller's line, for the door's tests.
#ifndef MORV_TESTS_SUPPORT_TEST_DOOR_H_
#define MORV_TESTS_SUPPORT_TEST_DOOR_H_

#include <string>

#include "door/door.h"
#include "door/serial/remote_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "tests/support/fake_console.h"

namespace morv::door {

// A line that records what is sent and hands out what the test typed.
class FakeLine : public serial::RemoteLine {
 public:
  void Service() override {}
  bool CarrierPresent() override { return carrier; }
  int Send(std::string_view text) override {
    sent.append(text);
    return 0;
  }
  int QueuedCount() override { return 0; }
  int ReceiveCount() override { return static_cast<int>(incoming.size()); }
  std::string Read(int count) override {
    std::string out = incoming.substr(0, static_cast<size_t>(count));
    incoming.erase(0, out.size());
    return out;
  }
  int WaitDescriptor() const override { return -1; }

  bool carrier = true;
  std::string sent;
  std::string incoming;
};

class TestDoor {
 public:
  // A local call in progress at 12:00 with 500 minutes granted.
  TestDoor();

  // Turns the call into a remote one on the fake line.
  void MakeRemote(int ansi = 1);

  // Row `row` (1-based) of the console as text, trailing blanks removed.
  std::string Row(int row) const;
  // The attribute byte at a 1-based screen position.
  int Attr(int row, int column) const;

  platform::FakeClock clock;
  platform::FakeConsole console{&clock};
  Door door{console, clock};
  FakeLine line;
};

}  // namespace morv::door

#endif  // MORV_TESTS_SUPPORT_TEST_DOOR_H_
