// The caller's bytes on their way in: telnet commands taken out (for a BBS
// that hands over a raw telnet connection), and CR LF or CR NUL counted as
// one Enter. Fed in pieces of any size; a command split between two pieces
// is still taken out whole.
#ifndef MORV_PLATFORM_TELNET_FILTER_H_
#define MORV_PLATFORM_TELNET_FILTER_H_

#include <string>
#include <string_view>

namespace morv::platform {

class CallerInputFilter {
 public:
  explicit CallerInputFilter(bool telnet) : telnet_(telnet) {}

  // Appends to `out` what the door is to see of `in`.
  void Feed(std::string_view in, std::string& out);

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  bool telnet_;
  State state_ = State::kData;
  bool after_cr_ = false;
};

// Doubles every 0xFF, so that telnet reads it as data.
std::string EscapeTelnetOutput(std::string_view text);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_TELNET_FILTER_H_
