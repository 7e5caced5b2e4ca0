// The caller's bytes on their way in: telnet commands taken out and
// answered (for a BBS that hands over a raw telnet connection). Line ends
// pass as they came: the caller's key decoder makes one Enter of CR LF and
// CR NUL. Fed in pieces of any size; a command split between two pieces is
// still taken out whole.
#ifndef MORV_PLATFORM_TELNET_FILTER_H_
#define MORV_PLATFORM_TELNET_FILTER_H_

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morv::platform {

namespace telnet {
inline constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252,
                         kWill = 251, kSb = 250, kSe = 240;
// Options.
inline constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3,
                         kWindowSize = 31;
}  // namespace telnet

// The caller's window as the client reports it (NAWS); 0 where the client
// does not know.
struct WindowSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const WindowSize&) const = default;
};

// Telnet negotiation follows RFC 1143 without its queue: the door wants to
// echo, to suppress go-aheads and 8-bit data both ways, and the window
// size; it agrees to the client suppressing go-aheads, and refuses every
// other option once. A request is answered only when it changes an
// option's state, so two sides can never answer each other for ever.
class CallerInputFilter {
 public:
  explicit CallerInputFilter(bool telnet) : telnet_(telnet) {}

  // The door's offers, to send when the call starts: WILL ECHO, WILL SGA,
  // WILL BINARY, DO BINARY, DO NAWS. Empty without telnet, and for an
  // option already under way.
  std::string Opening();

  // Appends to `out` what the door is to see of `in`.
  void Feed(std::string_view in, std::string& out);

  // The answers to the client's requests that Feed gathered, to be sent
  // back; each is handed out once.
  std::string TakeReplies();

  // The window size the client last reported, once after each report.
  std::optional<WindowSize> TakeWindowSize();

  // Whether the door does `option` (ECHO, BINARY...) and whether the
  // client does.
  bool DoorDoes(uint8_t option) const { return us_.State(option) == kYes; }
  bool ClientDoes(uint8_t option) const { return him_.State(option) == kYes; }

  // Subnegotiation bytes kept of one SB; the rest of a longer one is
  // dropped unread.
  static constexpr size_t kMaxSubnegotiation = 64;

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  // The door never asks to turn an option off, so it never waits for that.
  enum OptionState : uint8_t { kNo, kYes, kWantYes };
  // Every option's state on one side, three bits an option: the filter
  // lives in each port slot, and two tables of bytes would be a
  // kilobyte a slot.
  struct Side {
    std::bitset<256> yes, wanted;  // kYes, kWantYes; neither is kNo
    std::bitset<256> refused;      // a refusal has been sent
    OptionState State(uint8_t option) const {
      return yes[option] ? kYes : wanted[option] ? kWantYes : kNo;
    }
    void Set(uint8_t option, OptionState state) {
      yes[option] = state == kYes;
      wanted[option] = state == kWantYes;
    }
  };

  void Command(uint8_t byte);
  void Negotiate(uint8_t verb, uint8_t option);
  void Reply(uint8_t verb, uint8_t option);
  void EndSubnegotiation();

  bool telnet_;
  State state_ = State::kData;
  uint8_t verb_ = 0;
  std::string sub_;
  std::string replies_;
  std::optional<WindowSize> window_size_;
  Side us_;
  Side him_;
};

// Doubles every 0xFF, so that telnet reads it as data.
std::string EscapeTelnetOutput(std::string_view text);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_TELNET_FILTER_H_
