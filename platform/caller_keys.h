// Turns the bytes a remote caller's terminal sends into keys: BBS terminals,
// xterm, PuTTY, the Linux console and web terminals, over telnet or a raw
// line. Pure: it is fed the bytes that are left once telnet commands are
// taken out, and told when the line has been quiet for the escape delay.
#ifndef MORV_PLATFORM_CALLER_KEYS_H_
#define MORV_PLATFORM_CALLER_KEYS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/escape_keys.h"

namespace morv::platform {

struct CallerKey {
  enum class Kind : uint8_t {
    kChar,     // a printable CP437 character in `ch`
    kControl,  // any other control character (Tab, Ctrl-K...) in `ch`
    kEnter,
    kBackspace,  // BS and DEL alike
    kEscape,
    kNamed,         // a key named by escape sequence, in `named`
    kCursorReport,  // the terminal's answer to ESC[6n: `row`, `column`
  };

  Kind kind = Kind::kChar;
  uint8_t ch = 0;
  int row = 0;     // 1-based, kCursorReport only
  int column = 0;  // 1-based, kCursorReport only
  // kNamed only: a cursor, editing or function key, or a bracketed paste's
  // start or end.
  NamedKey named = NamedKey::kUp;

  bool operator==(const CallerKey&) const = default;
};

class CallerKeyDecoder {
 public:
  struct Options {
    // The line is a telnet connection: a CR is always followed by LF or
    // NUL, however late that byte comes.
    bool telnet = false;
    // The caller's terminal sends UTF-8; otherwise bytes of 0x80 and above
    // are CP437 characters as they are.
    bool utf8 = false;
  };

  CallerKeyDecoder() = default;
  explicit CallerKeyDecoder(Options options) : options_(options) {}

  // The character set may be learnt during the call.
  void set_utf8(bool on);

  void Feed(uint8_t byte);
  void Feed(std::string_view bytes);

  // Tells the decoder that nothing came for the escape delay: a lone ESC
  // becomes the Escape key, a partial sequence or character is dropped.
  void Timeout();

  // True while the decoder needs Timeout() once the line has been quiet:
  // a partial sequence waits, or (without telnet) an LF might still
  // belong to the last CR.
  bool waiting() const;

  bool HasKey() const { return !keys_.empty(); }
  // Keys decoded and not yet taken.
  size_t pending() const { return keys_.size(); }
  // The oldest decoded key, or nothing when none is ready.
  std::optional<CallerKey> NextKey();

  // Keys decoded but not taken are kept up to this many, and what comes
  // after them is lost: whoever feeds the decoder feeds no more bytes than
  // there is room for (pending() keys held, at most two keys a byte).
  static constexpr size_t kMaxKeys = 512;
  // A sequence with more parameter and intermediate bytes than this is
  // kept no further and dropped whole at its end; a control character or
  // Timeout() ends an endless one.
  static constexpr size_t kMaxSequence = 32;

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3 };

  void Ground(uint8_t byte);
  void Escape(uint8_t byte);
  void Csi(uint8_t byte);
  void CsiFinal(uint8_t final_byte);
  void LinuxFunction(uint8_t byte);
  void Ss3(uint8_t byte);
  // Keeps a parameter byte of the sequence, up to kMaxSequence of them.
  void Keep(uint8_t byte);
  void Emit(CallerKey key);
  void Emit(CallerKey::Kind kind) { Emit(CallerKey{kind}); }
  void Emit(NamedKey key) {
    Emit(CallerKey{.kind = CallerKey::Kind::kNamed, .named = key});
  }
  // Returns to the ground state and decodes `byte` afresh there.
  void Abandon(uint8_t byte);

  Options options_;
  State state_ = State::kGround;
  bool after_cr_ = false;
  std::string parameters_;
  bool intermediates_ = false;
  bool overlong_ = false;
  Utf8ToCp437 utf8_;
  std::deque<CallerKey> keys_;
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_CALLER_KEYS_H_
