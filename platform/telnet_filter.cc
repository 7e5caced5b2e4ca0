// Telnet command filter, option negotiation and Enter folding.
#include "platform/telnet_filter.h"

namespace morv::platform {
namespace {

using telnet::kBinary;
using telnet::kDo;
using telnet::kDont;
using telnet::kEcho;
using telnet::kIac;
using telnet::kSb;
using telnet::kSe;
using telnet::kSuppressGoAhead;
using telnet::kWill;
using telnet::kWindowSize;
using telnet::kWont;

// What the door does itself, and what it lets the client do.
bool DoorOffers(uint8_t option) {
  // Negotiate asks this about DO requests from the client, and ClientMay about its WILL offers.
  return option == kEcho || option == kSuppressGoAhead || option == kBinary;
}
bool ClientMay(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead ||
         option == kWindowSize;
}

}  // namespace

std::string CallerInputFilter::Opening() {
  if (!telnet_) return "";
  for (uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    // Options already agreed or still awaiting an answer are skipped, so a second call does not
    // repeat an offer that is open.
    if (us_.State(option) != kNo) continue;
    // Marked as asked, so that Negotiate takes the client's DO as the answer to this offer and
    // sends nothing back.
    us_.Set(option, kWantYes);
    Reply(kWill, option);
  }
  for (uint8_t option : {kBinary, kWindowSize}) {
    if (him_.State(option) != kNo) continue;
    him_.Set(option, kWantYes);
    Reply(kDo, option);
  }
  return TakeReplies();
}

std::string CallerInputFilter::TakeReplies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

std::optional<WindowSize> CallerInputFilter::TakeWindowSize() {
  std::optional<WindowSize> size = window_size_;
  window_size_.reset();
  return size;
}

void CallerInputFilter::Reply(uint8_t verb, uint8_t option) {
  replies_ += static_cast<char>(kIac);
  replies_ += static_cast<char>(verb);
  replies_ += static_cast<char>(option);
}

void CallerInputFilter::Negotiate(uint8_t verb, uint8_t option) {
  // WILL and WONT speak of the client's own side, DO and DONT of the door's. The reply uses the
  // opposite pair: a WILL is answered with DO or DONT.
  bool about_client = verb == kWill || verb == kWont;
  Side& side = about_client ? him_ : us_;
  bool on = verb == kWill || verb == kDo;
  uint8_t yes = about_client ? kDo : kWill;
  uint8_t no = about_client ? kDont : kWont;
  switch (side.State(option)) {
    case kNo:
      if (!on) return;
      if (about_client ? ClientMay(option) : DoorOffers(option)) {
        side.Set(option, kYes);
        Reply(yes, option);
      } else if (!side.refused[option]) {
        // Each option is refused once per side; a client that keeps asking gets no further
        // replies.
        side.refused[option] = true;
        Reply(no, option);
      }
      return;
    case kYes:
      // A request for what is already in force goes unanswered, otherwise two ends could
      // acknowledge each other for ever.
      if (on) return;
      side.Set(option, kNo);
      Reply(no, option);
      return;
    case kWantYes:
      // This answers the door's own request, so either outcome is recorded without a reply.
      side.Set(option, on ? kYes : kNo);
      return;
  }
}

void CallerInputFilter::EndSubnegotiation() {
  const auto* b = reinterpret_cast<const unsigned char*>(sub_.data());
  // The option byte is followed by two 16-bit numbers, high byte first: 0, 80, 0, 24 gives 80 and
  // 24. Other lengths or options are dropped.
  if (sub_.size() == 5 && b[0] == kWindowSize)
    window_size_ = WindowSize{b[1] << 8 | b[2], b[3] << 8 | b[4]};
  sub_.clear();
}

// The byte after IAC.
void CallerInputFilter::Command(uint8_t byte) {
  // The range test works because WILL, WONT, DO and DONT have consecutive codes, 251 to 254.
  if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    sub_.clear();
    state_ = State::kSub;
  } else {
    state_ = State::kData;  // GA, NOP, AYT...: nothing the door acts on
  }
}

// The state lives in the object, so a command split between two calls is resumed where it stopped.
// In the switch, `break` passes the byte on to `out` and `continue` swallows it.
void CallerInputFilter::Feed(std::string_view in, std::string& out) {
  for (char c : in) {
    uint8_t b = static_cast<uint8_t>(c);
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
          Command(b);
          continue;
        case State::kOption:
          state_ = State::kData;
          Negotiate(verb_, b);
          continue;
        case State::kSub:
          if (b == kIac) {
            state_ = State::kSubCommand;
          } else if (sub_.size() < kMaxSubnegotiation) {
            // Bytes over the limit are dropped but still scanned for the end, so a long
            // subnegotiation cannot grow the buffer.
            sub_ += c;
          }
          continue;
        case State::kSubCommand:
          if (b == kIac) {
            state_ = State::kSub;
            // A doubled IAC inside a subnegotiation is one data byte 255, as in a window 255
            // columns wide.
            if (sub_.size() < kMaxSubnegotiation) sub_ += c;
          } else if (b == kSe) {
            EndSubnegotiation();
            state_ = State::kData;
          } else {
            // A command without the SE before it: the subnegotiation ended
            // there, unread.
            sub_.clear();
            Command(b);
          }
          continue;
      }
    }
    out += c;
  }
}

std::string EscapeTelnetOutput(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    // A data byte 255 is sent twice so that the client does not read it as the start of a command.
    if (static_cast<uint8_t>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace morv::platform
