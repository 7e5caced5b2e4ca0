// Telnet command filter and Enter folding.
#include "platform/telnet_filter.h"

namespace morv::platform {
namespace {

constexpr unsigned char kIac = 255, kDont = 254, kWill = 251, kSb = 250,
                        kSe = 240;

}  // namespace

void CallerInputFilter::Feed(std::string_view in, std::string& out) {
  for (char c : in) {
    unsigned char b = static_cast<unsigned char>(c);
    if (telnet_) {
      switch (state_) {
        case State::kData:
          if (b == kIac) {
            state_ = State::kCommand;
            continue;
          }
          break;
        case State::kCommand:
          if (b == kIac) {  // IAC IAC: the byte 255 as data
            state_ = State::kData;
            break;
          }
          state_ = b >= kWill && b <= kDont ? State::kOption
                   : b == kSb               ? State::kSub
                                            : State::kData;
          continue;
        case State::kOption:
          state_ = State::kData;
          continue;
        case State::kSub:
          if (b == kIac) state_ = State::kSubCommand;
          continue;
        case State::kSubCommand:
          state_ = b == kSe ? State::kData : State::kSub;
          continue;
      }
    }
    if (after_cr_) {
      after_cr_ = false;
      if (b == '\n' || b == '\0') continue;
    }
    if (b == '\r') after_cr_ = true;
    out += c;
  }
}

std::string EscapeTelnetOutput(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (static_cast<unsigned char>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace morv::platform
