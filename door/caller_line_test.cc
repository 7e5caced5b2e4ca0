// The caller's line on a socket pair: opening, sending, reading, the
// carrier and closing, and the messages for a line that cannot be used.
#include "door/caller_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
  EXPECT_TRUE(line_.KeyWaiting());
  EXPECT_EQ('a', line_.NextKey().value().ch);
  EXPECT_EQ('b', line_.NextKey().value().ch);
  EXPECT_FALSE(line_.NextKey().has_value());
  EXPECT_FALSE(line_.KeyWaiting());
  EXPECT_TRUE(line_.CarrierPresent());
}

TEST_F(CallerLineTest, Utf8CallerGetsTheCp437TextConverted) {
  ASSERT_EQ("", Open());
  line_.UseUtf8(true);
  ASSERT_TRUE(line_.Send("\xC9\xCD\x1b[2J\xDB", [] {}));
  line_.Flush();
  EXPECT_EQ("╔═\x1b[2J█", Received()) << "escape sequences pass as they are";
}

// The terminal is asked which character set it shows: a UTF-8 terminal
// moves one column for the two bytes, any other two.
TEST_F(CallerLineTest, AsksTheTerminalForUtf8) {
  struct {
    const char* name;
    std::string answer;
    bool utf8;
    char kept;  // the key typed meanwhile, 0 none
  } cases[] = {
      {"a UTF-8 terminal", "\x1b[7;2R", true, 0},
      {"a CP437 terminal", "\x1b[7;3R", false, 0},
      {"no answer", "", false, 0},
      {"a key typed before the answer is kept", "x\x1b[1;2R", true, 'x'},
  };
  for (const auto& c : cases) {
    close(fds_[1]);
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds_));
    CallerLine line(console_, clock_);
    request_ = {};
    request_.kind = "SOCKET";
    request_.handle = fds_[0];
    ASSERT_EQ("", line.Open(request_));
    if (!c.answer.empty()) CallerTypes(c.answer);
    const int64_t start = clock_.MonotonicMs();
    EXPECT_EQ(c.utf8, line.AskForUtf8(400)) << c.name;
    EXPECT_EQ(c.utf8, line.utf8()) << c.name;
    EXPECT_LE(clock_.MonotonicMs() - start, 400) << c.name;
    line.Flush();
    EXPECT_EQ("\r\xC3\xA9\x1b[6n\r  \r", Received()) << c.name;
    std::optional<platform::CallerKey> key = line.NextKey();
    EXPECT_EQ(c.kept != 0, key.has_value()) << c.name;
    if (key) {
      EXPECT_EQ(c.kept, key->ch) << c.name;
    }
    line.Close(false);
  }
}

TEST_F(CallerLineTest, ReportsNobodyAskedForAreNoKeys) {
  ASSERT_EQ("", Open());
  CallerTypes("\x1b[5;2R\x1b[5;2Ry");
  line_.Wait(1000, true);
  std::optional<platform::CallerKey> key = line_.NextKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ('y', key->ch);
  EXPECT_FALSE(line_.NextKey().has_value());
}

TEST_F(CallerLineTest, TelnetWindowSizeGivesTheRows) {
  request_.telnet = true;
  ASSERT_EQ("", Open());
  EXPECT_EQ(0, line_.Rows()) << "unknown until the client reports it";
  // IAC SB NAWS 0 100 0 40 IAC SE, then a key.
  CallerTypes(std::string("\xff\xfa\x1f\x00\x64\x00\x28\xff\xf0z", 10));
  line_.Wait(1000, true);
  EXPECT_EQ(40, line_.Rows());
  EXPECT_EQ('z', line_.NextKey().value().ch);
  EXPECT_EQ(40, line_.Rows()) << "the size is kept";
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

// Long output asks for the carrier and for keys between every line without
// waiting: a key typed and then a hang-up are still seen within a few dozen
// questions once time has passed, and the key comes before the carrier goes.
TEST_F(CallerLineTest, OutputWithoutWaitsStillSeesKeysAndAHangUp) {
  ASSERT_EQ("", Open());
  line_.Wait(0, true);
  CallerTypes(" ");
  close(fds_[1]);
  fds_[1] = -1;
  int lines = 0;
  std::optional<platform::CallerKey> key;
  bool carrier = true;
  for (; lines < 64 && carrier; ++lines) {
    ASSERT_TRUE(line_.Send("a line of news\r\n", [] {}) || lines > 0);
    clock_.Advance(1);
    carrier = line_.CarrierPresent();
    if (!key) key = line_.NextKey();
  }
  EXPECT_FALSE(carrier);
  // One look takes the key, the next finds the end of the stream.
  EXPECT_LE(lines, 32) << "the line is looked at every 16 questions";
  ASSERT_TRUE(key.has_value()) << "the key typed before the hang-up";
  EXPECT_EQ(' ', key->ch);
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

// Resident pages of this process, as the kernel counts them.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What a long display freed goes back to the system at the next wait for a
// key, not in the short waits that pace output: the door exits, or idles
// beside a hundred others, without it.
TEST_F(CallerLineTest, AKeyWaitGivesBackWhatALongDisplayFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
  ASSERT_EQ("", Open());
  line_.Wait(1000, true);
  auto news = std::make_unique<std::vector<std::string>>();
  for (int i = 0; i < 10000; ++i)
    news->push_back("At 12:00:00 PLAYER " + std::to_string(i) +
                    " logged into the game...");
  auto after = std::make_unique<std::string>(100, 'x');
  news.reset();
  const long before = ResidentKb();
  line_.Wait(20, false);
  line_.Wait(10, true);
  EXPECT_GE(ResidentKb(), before - 64) << "no rest yet";
  line_.Wait(1000, true);
  EXPECT_LE(ResidentKb(), before - 300) << "about 600 kB was freed";
}

// Long output leaves in blocks while it is still being made, not all at
// the end; a caller who reads slowly (the socket full, writes taking part
// or nothing) still gets every byte in order once he reads on.
TEST_F(CallerLineTest, LongOutputLeavesInBlocksAndArrivesWholeOnASlowLine) {
  int small = 4096;
  ASSERT_EQ(0,
            setsockopt(fds_[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small));
  ASSERT_EQ(0,
            setsockopt(fds_[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small));
  ASSERT_EQ("", Open());
  std::string sent;
  for (int i = 0; sent.size() < (300u << 10); ++i) {
    const std::string line = "At 12:00:00 PLAYER " + std::to_string(i) +
                             " logged into the game...\r\n";
    ASSERT_TRUE(line_.Send(line, [] {}));
    sent += line;
  }
  std::string got;
  for (std::string piece; !(piece = Received()).empty();) got += piece;
  EXPECT_FALSE(got.empty()) << "a block left before any wait";
  EXPECT_LT(got.size(), sent.size()) << "the small socket took a part only";
  // The caller reads on while the door waits, as it does at its next prompt.
  for (int round = 0; round < 10000 && got.size() < sent.size(); ++round) {
    line_.Wait(0, false);
    for (std::string piece; !(piece = Received()).empty();) got += piece;
  }
  EXPECT_EQ(sent.size(), got.size());
  EXPECT_TRUE(got == sent) << "every byte, in order";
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
