// PCBOARD.SYS in its two 128-byte layouts and the 144-byte file: fields by
// offset, local calls, every truncation, and the rewrite patching only the
// door's bytes.
#include "door/pcboard_sys.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace morv::door {
namespace {

void Put(std::string& image, size_t offset, const std::string& text) {
  image.replace(offset, text.size(), text);
}
void Put16(std::string& image, size_t offset, int value) {
  image[offset] = static_cast<char>(value & 0xFF);
  image[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}
int Get16(const std::string& image, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(image[offset]) |
                              static_cast<uint8_t>(image[offset + 1]) << 8);
}
void PutReal(std::string& image, size_t offset, float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    image[offset + i] = static_cast<char>(bits >> (8 * i));
}
float GetReal(const std::string& image, size_t offset) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<uint32_t>(static_cast<uint8_t>(image[offset + i]))
            << (8 * i);
  return std::bit_cast<float>(bits);
}

// A "PCB14" file of `size` bytes: a remote caller on COM2 at 2400.
std::string Pcb14(size_t size = 128) {
  std::string image(size, '\xEE');  // bytes the door does not own
  Put(image, 0, "-10 -10 ");  // display on, printer off, bell on, alarm off
  Put(image, 8, "N");
  Put(image, 11, "Y");
  Put(image, 13, "0    ");  // port speed 0: the connect speed counts
  Put(image, 18, "2400 ");
  Put16(image, 23, 321);
  Put(image, 40, "PASSWORD    ");
  Put16(image, 78, 5);
  Put(image, 84, "MARY JONES               ");
  Put16(image, 109, 60);
  image[111] = 3;
  Put(image, 121, "\x01\x02\x03\x04");
  Put(image, 125, "2");
  return image;
}

TEST(ParsePcboardSys, Fields) {
  for (size_t size : {128u, 144u}) {
    DropCall call;
    ASSERT_EQ("", ParsePcboardSys(Pcb14(size), call)) << size;
    EXPECT_EQ(-1, call.DisplayFlag);
    EXPECT_EQ(0, call.PrinterFlag);
    EXPECT_EQ(-1, call.LocalSound);
    EXPECT_EQ(0, call.CallerAlarm);
    EXPECT_EQ(-1, call.SysopNextFlag);
    EXPECT_EQ(0, call.DosExitFlag);
    EXPECT_EQ(1, call.AnsiEnabled);
    EXPECT_EQ(2400, call.ConnectSpeed);
    EXPECT_EQ(321, call.UserRecordNumber);
    EXPECT_EQ("PASSWORD    ", call.Caller.Password);
    EXPECT_EQ("MARY JONES", call.Caller.UserName);
    EXPECT_EQ("MARY", call.Caller.FirstName);
    EXPECT_EQ(60, call.MinutesGranted);
    EXPECT_EQ(3, call.NodeNumber);
    EXPECT_EQ("\x01\x02\x03\x04", call.Caller.PcbCarriedValue);
    EXPECT_EQ("COM2:", call.CommPortName);
    EXPECT_EQ(2, call.CommPort);
  }
}

TEST(ParsePcboardSys, LocalSpeedsAndGraphics) {
  struct {
    const char* name;
    size_t offset;
    std::string text;
    int32_t speed;
    int port, ansi, bits;
  } cases[] = {
      {"Local connect speed beats port 1", 18, "Local", 1, 0, 1, 8},
      {"port digit 0 is local", 125, "0", 1, 0, 1, 8},
      {"blank port digit is local", 125, " ", 1, 0, 1, 8},
      {"port speed counts when not 0", 13, "9600 ", 9600, 2, 1, 8},
      {"57600 fits the field", 13, "57600", 57600, 2, 1, 8},
      {"seven-bit caller", 11, "7", 2400, 2, 0, 7},
      {"plain caller", 11, "N", 2400, 2, 0, 8},
  };
  for (const auto& c : cases) {
    std::string image = Pcb14();
    Put(image, c.offset, c.text);
    DropCall call;
    ASSERT_EQ("", ParsePcboardSys(image, call)) << c.name;
    EXPECT_EQ(c.speed, call.ConnectSpeed) << c.name;
    EXPECT_EQ(c.port, call.CommPort) << c.name;
    EXPECT_EQ(c.ansi, call.AnsiEnabled) << c.name;
    EXPECT_EQ(c.bits, call.DataBits) << c.name;
  }
}

TEST(ParsePcboardSys, ShortOrGarbledFilesAreRefused) {
  std::string image = Pcb14();
  for (size_t cut = 0; cut < 128; ++cut) {
    DropCall call;
    EXPECT_EQ("is " + std::to_string(cut) +
                  " bytes long; PCBOARD.SYS has at least 128",
              ParsePcboardSys(image.substr(0, cut), call));
    EXPECT_NE("", ParsePcboardSys12(image.substr(0, cut), 1, call));
  }
  struct {
    size_t offset;
    std::string text, error;
  } cases[] = {
      {0, "YY", "offset 0 (display flag): \"YY\" is not a number"},
      {18, "FAST!", "offset 18 (connect speed): \"FAST!\" is not a number"},
      {125, "X", "offset 125 (port): \"X\" is not a port digit"},
      // Found by fuzzing: a speed past any whole number was cast blindly.
      {13, "9E+60", "offset 13 (port speed): \"9E+60\" is out of range"},
      {18, "-2400", "offset 18 (connect speed): \"-2400\" is out of range"},
  };
  for (const auto& c : cases) {
    image = Pcb14();
    Put(image, c.offset, c.text);
    DropCall call;
    EXPECT_EQ(c.error, ParsePcboardSys(image, call));
  }
}

TEST(FormatPcboardSys, PatchesOnlyTheDoorsBytes) {
  for (size_t size : {128u, 144u}) {
    std::string old = Pcb14(size);
    DropCall call;
    ASSERT_EQ("", ParsePcboardSys(old, call));
    call.DisplayFlag = 0;
    call.PrinterFlag = -1;
    call.SysopNextFlag = -1;
    call.DosExitFlag = -1;  // X wins over N
    call.CreditedMinutes = 7;
    std::string out;
    ASSERT_EQ("", FormatPcboardSys(call, old, out));
    std::string want = old;
    Put(want, 0, "0 -1-10 X");
    Put16(want, 78, 12);
    EXPECT_EQ(want, out) << size;
    EXPECT_EQ(12, Get16(out, 78));  // 5 credited before, 7 in this call

    call.SysopNextFlag = 0;
    call.DosExitFlag = 0;
    ASSERT_EQ("", FormatPcboardSys(call, old, out));
    EXPECT_EQ(' ', out[8]);
  }
  std::string out;
  EXPECT_NE("", FormatPcboardSys(DropCall(), std::string(100, ' '), out));
}

// "PCB121"/"PCB122": a remote caller at 9600 with 30 minutes (1800 s).
std::string Pcb12() {
  std::string image(128, '\xEE');
  Put(image, 0, "0 -1-1-1");
  Put(image, 8, "X ");
  Put(image, 10, "9600");
  Put(image, 14, "ANN O'HARA                 ");
  Put(image, 56, "Y ");
  Put16(image, 70, 44);
  PutReal(image, 76, 1830.0f);
  return image;
}

TEST(ParsePcboardSys12, FieldsAndPortByType) {
  DropCall call;
  ASSERT_EQ("", ParsePcboardSys12(Pcb12(), 2, call));
  EXPECT_EQ(0, call.DisplayFlag);
  EXPECT_EQ(-1, call.PrinterFlag);
  EXPECT_EQ(-1, call.CallerAlarm);
  EXPECT_EQ(-1, call.DosExitFlag);
  EXPECT_EQ(1, call.AnsiEnabled);
  EXPECT_EQ(9600, call.ConnectSpeed);
  EXPECT_EQ("ANN O'HARA", call.Caller.UserName);
  EXPECT_EQ("ANN", call.Caller.FirstName);
  EXPECT_EQ(44, call.UserRecordNumber);
  EXPECT_EQ(30, call.MinutesGranted);  // 1830 s: the half minute is dropped
  EXPECT_EQ("COM2:", call.CommPortName);
  EXPECT_EQ(2, call.CommPort);
  EXPECT_EQ(0, call.NodeNumber);

  std::string huge = Pcb12();
  Put(huge, 10, "9E99");  // found by fuzzing
  EXPECT_EQ("offset 10 (speed): \"9E99\" is out of range",
            ParsePcboardSys12(huge, 1, call));

  std::string local = Pcb12();
  Put(local, 10, "LOCL");
  ASSERT_EQ("", ParsePcboardSys12(local, 1, call));
  EXPECT_EQ(1, call.ConnectSpeed);
  EXPECT_EQ(0, call.CommPort);
  EXPECT_EQ("COM1:", call.CommPortName);
}

TEST(FormatPcboardSys12, MinutesLeftOnceAndNeverNegative) {
  std::string old = Pcb12();
  DropCall call;
  ASSERT_EQ("", ParsePcboardSys12(old, 1, call));
  struct {
    int minutes_left, credited;
    float seconds;
  } cases[] = {{25, 10, 1500.0f}, {-4, 0, 0.0f}, {0, 3, 0.0f}};
  for (const auto& c : cases) {
    call.MinutesLeft = c.minutes_left;
    call.CreditedMinutes = c.credited;  // already inside the minutes left
    call.DosExitFlag = 0;
    call.SysopNextFlag = -1;
    std::string out;
    ASSERT_EQ("", FormatPcboardSys12(call, old, out));
    EXPECT_EQ(c.seconds, GetReal(out, 76)) << c.minutes_left;
    EXPECT_EQ("N ", out.substr(8, 2));
    std::string rest = out;
    Put(rest, 8, "X ");
    PutReal(rest, 76, 1830.0f);
    EXPECT_EQ(old, rest);  // nothing else moved
  }
}

}  // namespace
}  // namespace morv::door
