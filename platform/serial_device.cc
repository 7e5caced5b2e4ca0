// Serial devices through termios and the modem-control ioctls.
#include "platform/serial_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/raw_mode.h"

namespace morv::platform {
namespace {

struct Speed {
  int32_t bits_per_second;
  speed_t code;
};

// The speeds termios can set. Others (2000, 14400, 76800) are refused by
// the device.
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {300, B300},       {600, B600},       {1200, B1200},
    {1800, B1800},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool IsGone(int error) {
  return error == EIO || error == ENXIO || error == EBADF;
}

class SerialDevice : public LineDevice {
 public:
  SerialDevice(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~SerialDevice() override { close(fd_); }

  std::string Configure(const LineSettings& s) override {
    const Speed* speed = nullptr;
    for (const Speed& entry : kSpeeds)
      if (entry.bits_per_second == s.speed) speed = &entry;
    if (speed == nullptr)
      return path_ + " does not take " + std::to_string(s.speed) +
             " bits per second";
    termios t;
    if (tcgetattr(fd_, &t) != 0) return path_ + ": " + std::strerror(errno);
    MakeRaw(t);
    t.c_cflag &=
        ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | HUPCL);
    // The carrier is watched through the modem lines, so the device itself
    // ignores it; without HUPCL closing the device leaves DTR up.
    t.c_cflag |= CREAD | CLOCAL;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |=
        kSizes[(s.data_bits >= 5 && s.data_bits <= 8 ? s.data_bits : 8) - 5];
    if (s.parity != 'N') t.c_cflag |= PARENB;
    if (s.parity == 'O' || s.parity == 'M') t.c_cflag |= PARODD;
#ifdef CMSPAR
    if (s.parity == 'M' || s.parity == 'S') t.c_cflag |= CMSPAR;
#endif
    if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
    if (s.parity != 'N') t.c_iflag |= INPCK;
    cfsetispeed(&t, speed->code);
    cfsetospeed(&t, speed->code);
    if (tcsetattr(fd_, TCSANOW, &t) != 0)
      return path_ + " refuses the settings: " + std::strerror(errno);
    termios check;
    if (tcgetattr(fd_, &check) == 0 && cfgetospeed(&check) != speed->code)
      return path_ + " does not take " + std::to_string(s.speed) +
             " bits per second";
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &lines);  // not there on a pseudo-terminal
    return "";
  }

  void SetCtsHandshake(bool on) override {
    termios t;
    if (tcgetattr(fd_, &t) != 0) return;
    if (on)
      t.c_cflag |= CRTSCTS;
    else
      t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tcsetattr(fd_, TCSANOW, &t);
  }

  bool ReadAvailable(std::string& out) override {
    if (gone_) return false;
    char buffer[4096];
    for (int round = 0; round < 16; ++round) {
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n == 0 || IsGone(errno)) {
        gone_ = true;
        return false;
      }
      return true;
    }
    return true;
  }

  long WriteSome(std::string_view data) override {
    if (gone_) return -1;
    if (data.empty()) return 0;
    ssize_t n = write(fd_, data.data(), data.size());
    if (n >= 0) return n;
    if (IsGone(errno)) {
      gone_ = true;
      return -1;
    }
    return 0;
  }

  uint8_t ModemStatus() override {
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) != 0) {
      // A device without modem lines (a pseudo-terminal): the carrier is
      // the other side not having hung up.
      return gone_ ? kModemCts | kModemDsr
                   : kModemCarrier | kModemCts | kModemDsr;
    }
    uint8_t status = 0;
    if (lines & TIOCM_CTS) status |= kModemCts;
    if (lines & TIOCM_DSR) status |= kModemDsr;
    if (lines & TIOCM_RNG) status |= kModemRing;
    if ((lines & TIOCM_CAR) && !gone_) status |= kModemCarrier;
    return status;
  }

  int WaitDescriptor() const override { return fd_; }

 private:
  int fd_;
  std::string path_;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<LineDevice> OpenSerialDevice(const std::string& path,
                                             std::string& why) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!isatty(fd)) {
    close(fd);
    why = path + " is not a serial device";
    return nullptr;
  }
  return std::make_unique<SerialDevice>(fd, path);
}

std::string ComPortDevice(int port) {
  return "/dev/ttyS" + std::to_string(port > 0 ? port - 1 : 0);
}

}  // namespace morv::platform
