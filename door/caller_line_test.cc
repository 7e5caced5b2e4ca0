// The caller's line on a socket pair: opening, sending, reading, the
// carrier and closing, and the messages for a line that cannot be used.
#include "door/caller_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/support/fake_console.h"

namespace morv::door {
namespace {

class CallerLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds_));
  }
  void TearDown() override {
    if (fds_[1] >= 0) close(fds_[1]);
  }
  // Opens the door's end of the pair as the caller's socket.
  std::string Open(int32_t locked_speed = 0) {
    request_.kind = "SOCKET";
    request_.handle = fds_[0];
    request_.connect_speed = 2400;
    request_.locked_speed = locked_speed;
    return line_.Open(request_);
  }
  // What the caller has received so far.
  std::string Received() {
    char buffer[256];
    ssize_t n = recv(fds_[1], buffer, sizeof buffer, MSG_DONTWAIT);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
  }
  void CallerTypes(const std::string& text) {
    ASSERT_EQ(static_cast<ssize_t>(text.size()),
              write(fds_[1], text.data(), text.size()));
  }

  int fds_[2] = {-1, -1};
  platform::FakeClock clock_;
  platform::FakeConsole console_{&clock_};
  CallerLine line_{console_, clock_};
  LineRequest request_;
};

TEST_F(CallerLineTest, SocketCarriesBothWays) {
  ASSERT_EQ("", Open());
  EXPECT_TRUE(line_.attached());
  EXPECT_FALSE(line_.OnStandardIo());
  EXPECT_EQ(1, request_.comm_port) << "a stream takes port 1";
  EXPECT_EQ(2400, request_.connect_speed) << "the BBS's speed is kept";

  EXPECT_TRUE(line_.Send("hello", [] {}));
  line_.Flush();
  EXPECT_EQ("hello", Received());

  CallerTypes("ab");
  line_.Wait(1000, true);
  EXPECT_EQ(2, line_.Waiting());
  EXPECT_EQ("a", line_.Read());
  EXPECT_EQ("b", line_.Read());
  EXPECT_EQ("", line_.Read());
  EXPECT_TRUE(line_.CarrierPresent());
}

TEST_F(CallerLineTest, LockedSpeedReplacesTheCallersSpeed) {
  ASSERT_EQ("", Open(19200));
  EXPECT_EQ(19200, request_.connect_speed);
}

TEST_F(CallerLineTest, HangUpTakesTheCarrier) {
  ASSERT_EQ("", Open());
  close(fds_[1]);
  fds_[1] = -1;
  line_.Wait(0, true);
  EXPECT_FALSE(line_.CarrierPresent());
}

// A socket's hang-up wakes the wait on its descriptor, so an idle door need
// not look at its carrier on a timer; a line that is not a stream keeps its
// carrier check.
TEST_F(CallerLineTest, OnlyAStreamsHangUpEndsAWaitByItself) {
  EXPECT_FALSE(line_.HangupEndsWait()) << "no line yet";
  ASSERT_EQ("", Open());
  EXPECT_TRUE(line_.HangupEndsWait());
}

TEST_F(CallerLineTest, CloseSendsWhatIsStillQueued) {
  ASSERT_EQ("", Open());
  ASSERT_TRUE(line_.Send("last words", [] {}));
  line_.Close(true);
  EXPECT_FALSE(line_.attached());
  EXPECT_EQ("last words", Received());
}

TEST(CallerLine, LinesThatCannotBeUsedAreNamed) {
  struct {
    const char* kind;
    int handle;
    const char* device;
    std::string want;  // how the message starts
  } cases[] = {
      {"SOCKET", 999, "", "The caller's socket cannot be used: "},
      {"TTY", -1, "/nonexistent/ttyS9",
       "The caller's serial line cannot be opened: "},
  };
  for (const auto& c : cases) {
    platform::FakeClock clock;
    platform::FakeConsole console(&clock);
    CallerLine line(console, clock);
    LineRequest request;
    request.kind = c.kind;
    request.handle = c.handle;
    request.device = c.device;
    std::string message = line.Open(request);
    EXPECT_EQ(c.want, message.substr(0, c.want.size())) << c.kind;
    EXPECT_FALSE(line.attached()) << c.kind;
    EXPECT_FALSE(line.CarrierPresent()) << c.kind;
  }
}

}  // namespace
}  // namespace morv::door
