// The serial library over a pseudo-terminal pair: the test holds the
// master side, as the modem would, and the port is opened on the slave.
#include "door/serial/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/serial_device.h"

namespace morv::serial {
namespace {

TEST(RingTest, KeepsOrderAcrossTheEndOfItsStorage) {
  Ring ring;
  EXPECT_EQ("", ring.Peek());
  EXPECT_EQ("", ring.Pop(5));
  ASSERT_TRUE(ring.Push(std::string(kRingSize - 3, 'a')));
  ring.Drop(kRingSize - 5);          // two left, three free before the end
  ASSERT_TRUE(ring.Push("bcdefg"));  // "bcd" to the end, "efg" from the start
  EXPECT_EQ(8, ring.count());
  EXPECT_FALSE(ring.Push(std::string(ring.room() + 1, 'x')));  // all or nothing
  EXPECT_EQ("aabcdefg", ring.Peek());
  EXPECT_EQ("aabc", ring.Pop(4));
  EXPECT_TRUE(ring.PushChar('h'));
  EXPECT_EQ("defgh", ring.Pop(100));
  EXPECT_EQ(kRingSize, ring.room());
}

// A ring that starts on a small storage holds the whole ring's worth all
// the same: what waits, wrapped or not, moves in order into the full
// storage when the small one is outgrown.
TEST(RingTest, ASmallFirstStorageGrowsIntoTheWholeRingInOrder) {
  Ring ring(16);
  EXPECT_EQ(kRingSize, ring.room());
  ASSERT_TRUE(ring.Push("0123456789"));
  ring.Drop(8);
  ASSERT_TRUE(ring.Push("abcdefghij"));  // wraps inside the 16
  std::string spare;
  EXPECT_EQ("89abcdefghij", ring.Contents(spare));
  ASSERT_TRUE(ring.Push("KLMNOPQ"));  // 19 waiting: past the small storage
  EXPECT_EQ("89abcdefghijKLMNOPQ", ring.Peek());
  EXPECT_EQ(kRingSize - 19, ring.room());
  EXPECT_FALSE(ring.Push(std::string(ring.room() + 1, 'x')));
  ASSERT_TRUE(ring.Push(std::string(ring.room(), 'x')));
  EXPECT_EQ(0, ring.room());
  EXPECT_FALSE(ring.PushChar('y'));
  EXPECT_EQ("89abc", ring.Pop(5));
  EXPECT_EQ(std::string(kRingSize - 19, 'x'), ring.Pop(kRingSize).substr(14));
  EXPECT_EQ(kRingSize, ring.room());
}

// An emptied ring starts again at its front: output that follows a screen
// near the end of the storage lies in one piece, and the storage written
// never reaches past the most that waited at once.
TEST(RingTest, AnEmptiedRingStartsAgainAtItsFront) {
  Ring ring;
  ASSERT_TRUE(ring.Push(std::string(kRingSize - 3, 'a')));
  ring.Drop(kRingSize - 3);
  ASSERT_TRUE(ring.Push("bcdefg"));
  std::string spare;
  EXPECT_EQ("bcdefg", ring.Contents(spare));
  EXPECT_TRUE(spare.empty());  // not wrapped across the end
}

// Growing takes what is queued across the end of the storage along, in
// order; the limit holds. An emptied ring keeps what it grew to until it
// is asked to shrink, and only an empty one shrinks.
TEST(RingTest, GrowsForLongOutputUpToItsLimitAndShrinksWhenEmptyAndAsked) {
  Ring ring;
  ASSERT_TRUE(ring.Push(std::string(kRingSize - 3, 'a')));
  ring.Drop(kRingSize - 5);
  ASSERT_TRUE(ring.Push("bcdefg"));  // wrapped: "bcd" at the end, "efg" first
  const std::string long_text(3 * kRingSize, 'z');
  EXPECT_FALSE(ring.PushGrowing(long_text, 3 * kRingSize));  // 8 too many
  EXPECT_EQ(8, ring.count());
  ASSERT_TRUE(ring.PushGrowing(long_text, 3 * kRingSize + 8));
  EXPECT_EQ(0, ring.room());
  std::string spare;
  EXPECT_EQ("aabcdefg" + long_text, ring.Contents(spare));
  EXPECT_TRUE(spare.empty());  // one piece: no copy was needed
  ring.Drop(ring.count() - 1);
  ring.Shrink();
  EXPECT_EQ("z", ring.Peek()) << "a ring still holding text keeps its storage";
  ring.Drop(1);
  EXPECT_EQ(3 * kRingSize + 8, ring.room()) << "emptied, it keeps its size";
  ASSERT_TRUE(ring.Push(std::string(kRingSize + 1, 'x')));
  EXPECT_EQ(std::string(kRingSize + 1, 'x'), ring.Contents(spare));
  ring.Drop(kRingSize + 1);
  ring.Shrink();
  EXPECT_EQ(kRingSize, ring.room());
  EXPECT_FALSE(ring.Push(std::string(kRingSize + 1, 'x')));
}

// A device that counts what the library asks of it.
class CountingDevice : public platform::LineDevice {
 public:
  struct Counts {
    int reads = 0;
    std::string written;
    std::string incoming;
  };
  explicit CountingDevice(Counts& counts) : counts_(counts) {}
  std::string Configure(const platform::LineSettings&) override { return ""; }
  void SetCtsHandshake(bool) override {}
  bool ReadAvailable(std::string& out) override {
    ++counts_.reads;
    out += counts_.incoming;
    counts_.incoming.clear();
    return true;
  }
  long WriteSome(std::string_view data) override {
    counts_.written += data;
    return static_cast<long>(data.size());
  }
  uint8_t ModemStatus() override {
    return platform::kModemCarrier | platform::kModemCts;
  }
  int WaitDescriptor() const override { return -1; }

 private:
  Counts& counts_;
};

TEST(SerialLibraryTest, TransmitWritesWithoutLookingForInput) {
  // An echo answers a key just taken in: its write must not cost a read.
  SerialLibrary library;
  CountingDevice::Counts counts;
  ASSERT_EQ(0, library.Open(1, 2400, 0, 1, 8,
                            std::make_unique<CountingDevice>(counts)));
  counts.incoming = "k";
  library.Send(1, "7");
  library.Transmit(0);
  EXPECT_EQ(0, counts.reads);
  EXPECT_EQ("7", counts.written);
  int waiting = -1;
  library.ReceiveCount(1, waiting);
  EXPECT_EQ(0, waiting);
  // The service routine takes the input in and leaves output for a flush.
  library.Send(1, "8");
  library.Service(0, false);
  EXPECT_EQ(1, counts.reads);
  EXPECT_EQ("7", counts.written);
  library.ReceiveCount(1, waiting);
  EXPECT_EQ(1, waiting);
  library.Transmit(0);
  EXPECT_EQ("78", counts.written);
}

class PtyPort : public testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    ASSERT_EQ(0, openpty(&master_, &slave_, name, nullptr, nullptr));
    path_ = name;
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  std::unique_ptr<platform::LineDevice> Device() {
    std::string why;
    auto device = platform::OpenSerialDevice(path_, why);
    EXPECT_TRUE(device) << why;
    return device;
  }
  // Everything the port has written, as the modem side reads it.
  std::string ReadMaster() {
    std::string out;
    char buffer[16384];
    for (;;) {
      pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) return out;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return out;
      out.append(buffer, static_cast<size_t>(n));
    }
  }
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  SerialLibrary library_;
};

TEST(SpeedTable, DivisorsAndAcceptedSpeeds) {
  struct {
    int32_t speed;
    int divisor;
    int32_t bps;
  } cases[] = {{2400, 48, 2400},   {-384, 3, 38400}, {-576, 2, 57600},
               {-1152, 1, 115200}, {50, 2304, 50},   {14400, 8, 14400},
               {57600, 2, 57600},  {38400, 0, 0},    {115200, 0, 0},
               {76800, 0, 0},      {12345, 0, 0},    {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.divisor, SerialLibrary::Divisor(c.speed)) << c.speed;
    EXPECT_EQ(c.bps, SerialLibrary::BitsPerSecond(c.speed)) << c.speed;
  }
}

TEST(SpeedTable, LineControlValues) {
  EXPECT_EQ(0x03, SerialLibrary::LineControl(0, 1, 8));  // 8N1
  EXPECT_EQ(0x1A, SerialLibrary::LineControl(2, 1, 7));  // 7E1
  EXPECT_EQ(0x0F, SerialLibrary::LineControl(1, 2, 8));  // 8O2
}

TEST(PortTable, DefaultsOverrideAndPs2) {
  SerialLibrary library;
  EXPECT_EQ(0x2E8, library.Address(4).base);
  EXPECT_EQ(3, library.Address(4).irq);
  EXPECT_EQ(0x3F8, library.Address(9).base);
  EXPECT_EQ(0, library.SetAddress(2, 0x2E8, 5));
  EXPECT_EQ(0x2E8, library.Address(2).base);
  EXPECT_EQ(5, library.Address(2).irq);
  EXPECT_EQ(kBadIrq, library.SetAddress(2, 0x2E8, 16));
  EXPECT_EQ(kBadPort, library.SetAddress(17, 0x2E8, 5));
  library.UsePs2Table();
  EXPECT_EQ(0x3F8, library.Address(1).base);
  EXPECT_EQ(4, library.Address(1).irq);
  EXPECT_EQ(0x3220, library.Address(3).base);
  EXPECT_EQ(0x5228, library.Address(8).base);
  EXPECT_EQ(3, library.Address(16).irq);
}

TEST_F(PtyPort, OpenChecksItsArgumentsInOrder) {
  struct {
    int port;
    int32_t speed;
    int parity, stop, data;
    int want;
  } cases[] = {
      {0, 2400, 0, 1, 8, kBadPort},     {17, 12, 9, 9, 9, kBadPort},
      {1, 12345, 9, 9, 9, kBadSpeed},   {1, 2400, 5, 9, 9, kBadParity},
      {1, 2400, 0, 3, 9, kBadStopBits}, {1, 2400, 0, 1, 4, kBadDataBits},
      {1, 2400, 0, 1, 9, kBadDataBits}};
  for (const auto& c : cases)
    EXPECT_EQ(c.want, library_.Open(c.port, c.speed, c.parity, c.stop, c.data,
                                    Device()))
        << c.port << " " << c.speed;
  EXPECT_EQ(kNoChip, library_.Open(1, 2400, 0, 1, 8, nullptr));
  int count = 0;
  EXPECT_EQ(kPortNotOpen, library_.ReceiveCount(1, count));
}

TEST_F(PtyPort, TwoSlotsOnly) {
  EXPECT_EQ(0, library_.Open(1, 2400, 0, 1, 8, Device()));
  EXPECT_EQ(0, library_.Open(2, 2400, 0, 1, 8, Device()));
  EXPECT_EQ(kNoSlot, library_.Open(3, 2400, 0, 1, 8, Device()));
  EXPECT_EQ(kNoSlot, library_.Open(1, 2400, 0, 1, 8, Device()));
  EXPECT_EQ(0, library_.Close(2));
  EXPECT_EQ(kPortNotOpen, library_.Close(2));
  EXPECT_EQ(0, library_.Open(3, 2400, 0, 1, 8, Device()));
}

// A pseudo-terminal keeps eight bits without parity whatever it is told,
// so only the speed and the modes are checked here.
TEST_F(PtyPort, SpeedAndModesReachTheDevice) {
  ASSERT_EQ(0, library_.Open(1, -384, 2, 1, 7, Device()));
  termios t;
  ASSERT_EQ(0, tcgetattr(slave_, &t));
  EXPECT_EQ(B38400, cfgetospeed(&t));
  EXPECT_FALSE(t.c_cflag & HUPCL);  // the line stays up when the door ends
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  library_.SetCtsHandshake(1, true);
  ASSERT_EQ(0, tcgetattr(slave_, &t));
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
}

TEST_F(PtyPort, SpeedTheDeviceRefusesIsNoChip) {
  // 14400 is in the table, but termios has no such speed.
  EXPECT_EQ(kNoChip, library_.Open(1, 14400, 0, 1, 8, Device()));
  EXPECT_NE(std::string::npos, library_.LastError().find("14400"));
}

TEST_F(PtyPort, TransmitRingHoldsExactly8192) {
  ASSERT_EQ(0, library_.Open(1, 9600, 0, 1, 8, Device()));
  EXPECT_EQ(kNoRoom, library_.Send(1, std::string(kRingSize + 1, 'x')));
  EXPECT_EQ(0, library_.Send(1, std::string(kRingSize - 1, 'x')));
  EXPECT_EQ(kNoRoom, library_.Send(1, "ab"));  // nothing of it is queued
  EXPECT_EQ(0, library_.Send(1, "a"));
  int sent = -1, queued = -1;
  library_.TransmitCounts(1, sent, queued);
  EXPECT_EQ(0, sent);
  EXPECT_EQ(kRingSize, queued);
  library_.Service(0, true);
  std::string out = ReadMaster();
  for (int i = 0; i < 20 && static_cast<int>(out.size()) < kRingSize; ++i) {
    library_.Service(0, true);
    out += ReadMaster();
  }
  EXPECT_EQ(std::string(kRingSize - 1, 'x') + "a", out);
  library_.TransmitCounts(1, sent, queued);
  EXPECT_EQ(kRingSize, sent);
  EXPECT_EQ(0, queued);
  library_.TransmitCounts(1, sent, queued);
  EXPECT_EQ(0, sent);  // the query resets the count
}

TEST_F(PtyPort, OutputWaitsForAFlushUntilFull) {
  ASSERT_EQ(0, library_.Open(1, 9600, 0, 1, 8, Device()));
  library_.Send(1, "hello");
  library_.Service(0, false);
  EXPECT_EQ("", ReadMaster());
  library_.Service(0, true);
  EXPECT_EQ("hello", ReadMaster());
  // More than half a ring is still kept for one write; a full ring goes.
  library_.Send(1, std::string(kRingSize - 1, 'y'));
  library_.Service(0, false);
  EXPECT_EQ("", ReadMaster());
  library_.Send(1, "z");
  library_.Service(0, false);
  std::string out = ReadMaster();
  EXPECT_FALSE(out.empty());
  const std::string all = std::string(kRingSize - 1, 'y') + "z";
  EXPECT_EQ(all.substr(0, out.size()), out);
}

TEST_F(PtyPort, ReceiveRingOverrunsPast8192) {
  ASSERT_EQ(0, library_.Open(1, 9600, 0, 1, 8, Device()));
  std::string flood(kRingSize + 100, 'k');
  size_t at = 0;
  while (at < flood.size()) {
    ssize_t n = write(master_, flood.data() + at,
                      std::min<size_t>(1000, flood.size() - at));
    ASSERT_GT(n, 0);
    at += static_cast<size_t>(n);
    library_.Service(0, false);
  }
  for (int i = 0; i < 5; ++i) library_.Service(0, false);
  int count = 0;
  library_.ReceiveCount(1, count);
  EXPECT_EQ(kRingSize, count);
  LineErrors errors;
  library_.Errors(1, errors);
  EXPECT_EQ(100, errors.overruns);
  std::string text;
  library_.Read(1, 3, text);
  EXPECT_EQ("kkk", text);
  library_.ReceiveCount(1, count);
  EXPECT_EQ(kRingSize - 3, count);
}

TEST_F(PtyPort, TelnetCommandsGoAwayAndLineEndsPass) {
  ASSERT_EQ(0, library_.Open(1, 9600, 0, 1, 8, Device()));
  library_.SetTelnet(1, true);
  std::string in = "a\r\nb\r";
  in += '\0';
  in +=
      "\xff\xfb\x01"
      "c\xff\xff";
  ASSERT_EQ(static_cast<ssize_t>(in.size()),
            write(master_, in.data(), in.size()));
  usleep(20000);
  library_.Service(0, false);
  std::string text;
  library_.Read(1, 100, text);
  EXPECT_EQ(std::string("a\r\nb\r\0c\xff", 8), text);
  library_.Send(1, "\xff");
  library_.Service(0, true);
  // The door's offers (echo, no go-aheads, 8-bit data both ways, the
  // window size), its refusal of the client's echo, then the escaped byte.
  const char kWant[] =
      "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x1f"
      "\xff\xfe\x01\xff\xff";
  EXPECT_EQ(std::string(kWant, sizeof kWant - 1), ReadMaster());
}

TEST_F(PtyPort, CarrierGoesWithTheOtherSide) {
  ASSERT_EQ(0, library_.Open(1, 9600, 0, 1, 8, Device()));
  library_.Service(0, false);
  uint8_t status = 0;
  library_.ModemStatus(1, status);
  EXPECT_TRUE(status & platform::kModemCarrier);
  HangUp();
  library_.Service(0, false);
  library_.ModemStatus(1, status);
  EXPECT_FALSE(status & platform::kModemCarrier);
}

TEST_F(PtyPort, HeldPortIsLeftAlone) {
  ASSERT_EQ(0, library_.Open(1, 9600, 0, 1, 8, Device()));
  library_.Hold(1);
  library_.Send(1, "wait");
  ASSERT_EQ(1, write(master_, "x", 1));
  usleep(20000);
  library_.Service(0, true);
  EXPECT_EQ("", ReadMaster());
  int count = -1;
  library_.ReceiveCount(1, count);
  EXPECT_EQ(0, count);
  library_.Release(1);
  library_.Service(0, true);
  EXPECT_EQ("wait", ReadMaster());
  library_.ReceiveCount(1, count);
  EXPECT_EQ(1, count);
}

TEST_F(PtyPort, ACallerWhoStopsReadingLosesTheCarrier) {
  ASSERT_EQ(0, library_.Open(1, 9600, 0, 1, 8, Device()));
  // Fill the pseudo-terminal until it takes no more, never reading.
  int64_t now = 1000;
  for (int i = 0; i < 200; ++i) {
    library_.Send(1, std::string(4000, 'z'));
    library_.Service(now, true);
  }
  uint8_t status = 0;
  library_.ModemStatus(1, status);
  EXPECT_TRUE(status & platform::kModemCarrier);
  library_.Service(now + SerialLibrary::kStallMs + 1, true);
  library_.ModemStatus(1, status);
  EXPECT_FALSE(status & platform::kModemCarrier);
}

}  // namespace
}  // namespace morv::serial
