// PCBOARD.SYS readers and rewrites.
#include "door/pcboard_sys.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <span>

#include "common/basic_number.h"
#include "common/byte_codec.h"
#include "common/text.h"

namespace morv::door {
namespace {

std::span<const uint8_t> Bytes(std::string_view bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::span<uint8_t> Bytes(std::string& bytes) {
  return {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()};
}

std::string TooShort(std::string_view bytes) {
  return "is " + std::to_string(bytes.size()) +
         " bytes long; PCBOARD.SYS has at least " +
         std::to_string(kPcboardSysSize);
}

// Reads fixed-width fields, keeping the first fault.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  std::string Text(size_t offset, size_t width) const {
    return std::string(bytes_.substr(offset, width));
  }
  // A number written as text into the field.
  double Number(size_t offset, size_t width, const char* what) {
    double value = 0;
    std::string text = Text(offset, width);
    if (ok() && (!ParseNumberText(text, value) || Trim(text).empty()))
      Fail(offset, what, "\"" + text + "\" is not a number");
    return ok() ? value : 0;
  }
  // A speed: a number whose whole part fits the call's speed.
  double Speed(size_t offset, size_t width, const char* what) {
    double value = std::trunc(Number(offset, width, what));
    if (ok() && (value < 0 || value > INT32_MAX)) {
      Fail(offset, what, "\"" + Text(offset, width) + "\" is out of range");
      return 0;
    }
    return value;
  }
  int Flag(size_t offset, const char* what) {
    double value = Number(offset, 2, what);
    return value != 0 ? -1 : 0;
  }
  void Fail(size_t offset, const char* what, const std::string& problem) {
    if (ok())
      error_ =
          "offset " + std::to_string(offset) + " (" + what + "): " + problem;
  }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string_view bytes_;
  std::string error_;
};

std::string NameFrom(const std::string& field) {
  return CleanText(TrimRight(field));
}

void PutFlag(std::string& image, size_t offset, int flag) {
  std::string text = DecimalText(flag);
  text.resize(2, ' ');
  image.replace(offset, 2, text);
}

char SysopFlagChar(const DropCall& call) {
  if (call.DosExitFlag == -1) return 'X';
  if (call.SysopNextFlag == -1) return 'N';
  return ' ';
}

// The four flags and the sysop-next / exit-to-DOS field that both layouts
// begin with; the two-character field holds its letter first.
void ReadFlags(std::string_view bytes, FieldReader& f, DropCall& call) {
  call.DisplayFlag = f.Flag(0, "display flag");
  call.PrinterFlag = f.Flag(2, "printer flag");
  call.LocalSound = f.Flag(4, "page-bell flag");
  call.CallerAlarm = f.Flag(6, "caller-alarm flag");
  if (bytes[8] == 'N') call.SysopNextFlag = -1;
  if (bytes[8] == 'X') call.DosExitFlag = -1;
}

void PutFlags(const DropCall& call, std::string& image) {
  PutFlag(image, 0, call.DisplayFlag);
  PutFlag(image, 2, call.PrinterFlag);
  PutFlag(image, 4, call.LocalSound);
  PutFlag(image, 6, call.CallerAlarm);
}

}  // namespace

std::string ParsePcboardSys(std::string_view bytes, DropCall& call) {
  if (bytes.size() < kPcboardSysSize) return TooShort(bytes);
  FieldReader f(bytes);
  call = DropCall();
  ReadFlags(bytes, f, call);
  call.AnsiEnabled = bytes[11] == 'Y' ? 1 : 0;
  if (bytes[11] == '7') call.DataBits = 7;

  char port = bytes[125];
  bool local = bytes[18] == 'L' || port == '0' || port == ' ';
  double speed = 1;
  if (!local) {
    speed = f.Speed(13, 5, "port speed");
    if (speed == 0) speed = f.Speed(18, 5, "connect speed");
  }
  call.UserRecordNumber = GetInt16(Bytes(bytes), 23);
  call.Caller.Password = f.Text(40, 12);
  call.Caller.UserName = NameFrom(f.Text(84, 25));
  call.Caller.FirstName = FirstNameOf(call.Caller.UserName, false);
  call.MinutesGranted = GetInt16(Bytes(bytes), 109);
  call.NodeNumber = static_cast<uint8_t>(bytes[111]);
  call.Caller.PcbCarriedValue = f.Text(121, 4);

  call.CommPortName = std::string("COM") + port + ":";
  if (!local && PortDigit(port) < 0)
    f.Fail(125, "port", "\"" + std::string(1, port) + "\" is not a port digit");
  if (!f.ok()) return f.error();
  call.ConnectSpeed = local ? 1 : static_cast<int32_t>(speed);
  call.CommPort = local ? 0 : PortDigit(port);
  return "";
}

std::string ParsePcboardSys12(std::string_view bytes, int port,
                              DropCall& call) {
  if (bytes.size() < kPcboardSysSize) return TooShort(bytes);
  FieldReader f(bytes);
  call = DropCall();
  ReadFlags(bytes, f, call);
  call.AnsiEnabled = bytes[56] == 'Y' ? 1 : 0;

  bool local = bytes[10] == 'L';
  double speed = local ? 1 : f.Speed(10, 4, "speed");
  call.Caller.UserName = NameFrom(f.Text(14, 27));
  call.Caller.FirstName = FirstNameOf(call.Caller.UserName, false);
  call.UserRecordNumber = GetInt16(Bytes(bytes), 70);
  float seconds = std::bit_cast<float>(GetInt32(Bytes(bytes), 76));
  if (!std::isfinite(seconds)) f.Fail(76, "seconds left", "not a number");
  if (!f.ok()) return f.error();
  double minutes = std::trunc(static_cast<double>(seconds) / 60);
  call.MinutesGranted = static_cast<int>(std::clamp(minutes, 0.0, 1e6));
  call.CommPortName = "COM" + std::to_string(port) + ":";
  call.ConnectSpeed = local ? 1 : static_cast<int32_t>(speed);
  call.CommPort = local ? 0 : port;
  return "";
}

std::string FormatPcboardSys(const DropCall& call, std::string_view old,
                             std::string& out) {
  if (old.size() < kPcboardSysSize) return TooShort(old);
  std::string image(old);
  PutFlags(call, image);
  image[8] = SysopFlagChar(call);
  int credited = GetInt16(Bytes(old), 78) + call.CreditedMinutes;
  PutInt16(
      Bytes(image), 78,
      static_cast<int16_t>(std::clamp(credited, INT16_MIN + 0, INT16_MAX + 0)));
  image.replace(121, 4, PadRight(call.Caller.PcbCarriedValue, 4));
  image.replace(40, 12, PadRight(call.Caller.Password, 12));
  out = std::move(image);
  return "";
}

std::string FormatPcboardSys12(const DropCall& call, std::string_view old,
                               std::string& out) {
  if (old.size() < kPcboardSysSize) return TooShort(old);
  std::string image(old);
  PutFlags(call, image);
  image[8] = SysopFlagChar(call);
  image[9] = ' ';
  // The minutes left already hold any time credited during the call.
  float seconds = static_cast<float>(std::max(call.MinutesLeft, 0)) * 60;
  PutInt32(Bytes(image), 76, std::bit_cast<int32_t>(seconds));
  out = std::move(image);
  return "";
}

}  // namespace morv::door
