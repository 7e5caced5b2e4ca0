// The caller's key decoder: a small state machine over Enter forms,
// escape sequences and UTF-8.
#include "platform/caller_keys.h"

namespace morv::platform {
namespace {

using Kind = CallerKey::Kind;

constexpr uint8_t kEsc = 27;

// The keypad in application mode, "ESC O j" to "ESC O y": the characters
// on its keys.
constexpr char kKeypad[] = "*+,-./0123456789";

// Up to two numbers of "24;80"; false when the parameters hold anything
// else (private sequences such as "?1;2" never name a key) or more than
// two numbers. An empty number is -1.
bool Numbers(const std::string& parameters, int& first, int& second,
             int& count) {
  first = second = -1;
  count = 1;
  int* value = &first;
  for (char c : parameters) {
    if (c == ';') {
      if (++count > 2) return false;
      value = &second;
    } else if (c >= '0' && c <= '9') {
      *value = (*value < 0 ? 0 : *value) * 10 + (c - '0');
      if (*value > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

NamedKey FunctionKey(int number) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + number - 1);
}

}  // namespace

void CallerKeyDecoder::set_utf8(bool on) {
  options_.utf8 = on;
  utf8_.Reset();
}

bool CallerKeyDecoder::waiting() const {
  return state_ != State::kGround || utf8_.pending() ||
         (after_cr_ && !options_.telnet);
}

std::optional<CallerKey> CallerKeyDecoder::NextKey() {
  if (keys_.empty()) return std::nullopt;
  CallerKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void CallerKeyDecoder::Emit(CallerKey key) {
  if (keys_.size() < kMaxKeys) keys_.push_back(key);
}

void CallerKeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) Feed(static_cast<uint8_t>(c));
}

void CallerKeyDecoder::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      Ground(byte);
      break;
    case State::kEscape:
      Escape(byte);
      break;
    case State::kCsi:
      Csi(byte);
      break;
    case State::kLinuxFunction:
      LinuxFunction(byte);
      break;
    case State::kSs3:
      Ss3(byte);
      break;
  }
}

void CallerKeyDecoder::Timeout() {
  if (state_ == State::kEscape) Emit(Kind::kEscape);
  state_ = State::kGround;
  utf8_.Reset();
  // A raw line's LF after a pause is a key of its own; telnet's belongs to
  // its CR however late it comes.
  if (!options_.telnet) after_cr_ = false;
}

void CallerKeyDecoder::Keep(uint8_t byte) {
  if (parameters_.size() < kMaxSequence) {
    parameters_ += static_cast<char>(byte);
  } else {
    overlong_ = true;
  }
}

void CallerKeyDecoder::Abandon(uint8_t byte) {
  state_ = State::kGround;
  Ground(byte);
}

void CallerKeyDecoder::Ground(uint8_t byte) {
  bool after_cr = after_cr_;
  after_cr_ = false;
  if (byte >= 0x80 || utf8_.pending()) {
    if (!options_.utf8) {
      Emit(CallerKey{Kind::kChar, byte});
      return;
    }
    // Controls and sequences cut a character short; the decoder drops it.
    if (byte < 0x80) {
      utf8_.Reset();
    } else {
      std::optional<uint8_t> cp437 = utf8_.Add(byte);
      // A glyph of a control byte (a smiling face for 0x01) typed on the
      // terminal is no key the door could echo.
      if (cp437 && *cp437 >= 0x20 && *cp437 != 0x7F)
        Emit(CallerKey{Kind::kChar, *cp437});
      return;
    }
  }
  switch (byte) {
    case kEsc:
      state_ = State::kEscape;
      return;
    case '\r':
      after_cr_ = true;
      Emit(Kind::kEnter);
      return;
    case '\n':
      if (!after_cr) Emit(Kind::kEnter);
      return;
    case 0:
      // CR NUL is Enter; any other NUL is no key.
      return;
    case 8:
    case 127:
      Emit(Kind::kBackspace);
      return;
    default:
      if (byte < 0x20) {
        Emit(CallerKey{Kind::kControl, byte});
      } else {
        Emit(CallerKey{Kind::kChar, byte});
      }
  }
}

void CallerKeyDecoder::Escape(uint8_t byte) {
  parameters_.clear();
  intermediates_ = false;
  overlong_ = false;
  if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else {
    // ESC before anything else (ESC ESC, Alt with a key, Enter): the ESC
    // was a key of its own.
    Emit(Kind::kEscape);
    Abandon(byte);
  }
}

void CallerKeyDecoder::Csi(uint8_t byte) {
  if (byte == '[' && parameters_.empty() && !intermediates_) {
    state_ = State::kLinuxFunction;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    Keep(byte);
    if (byte <= 0x2F) intermediates_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    CsiFinal(byte);
  } else {
    Abandon(byte);  // a control character or UTF-8 cuts the sequence off
  }
}

void CallerKeyDecoder::CsiFinal(uint8_t final_byte) {
  int first, second, count;
  if (intermediates_ || overlong_ ||
      !Numbers(parameters_, first, second, count))
    return;
  // "row;column R" answers a cursor-position request. It is also how
  // xterm sends F3 with a modifier ("1;2R"); the door asks for the
  // position only when it waits for the answer.
  if (final_byte == 'R' && count == 2) {
    Emit(CallerKey{.kind = Kind::kCursorReport,
                   .row = first < 1 ? 1 : first,
                   .column = second < 1 ? 1 : second});
    return;
  }
  if (std::optional<NamedKey> key =
          CsiKeyOf(static_cast<char>(final_byte), first))
    Emit(*key);
}

void CallerKeyDecoder::LinuxFunction(uint8_t byte) {
  state_ = State::kGround;
  if (byte >= 'A' && byte <= 'E') {
    Emit(FunctionKey(1 + (byte - 'A')));
  } else if (byte < 0x20 || byte > 0x7E) {
    Abandon(byte);
  }
}

void CallerKeyDecoder::Ss3(uint8_t byte) {
  if (byte >= '0' && byte <= ';') {
    Keep(byte);  // old xterms put the modifier here: "ESC O 2 P" is Shift-F1
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    if (overlong_) return;
    if (byte == 'M') {
      Emit(Kind::kEnter);
    } else if (byte >= 'j' && byte <= 'y') {
      Emit(CallerKey{Kind::kChar, static_cast<uint8_t>(kKeypad[byte - 'j'])});
    } else {
      if (std::optional<NamedKey> key = FinalLetterKeyOf(byte)) Emit(*key);
    }
  } else {
    Abandon(byte);
  }
}

}  // namespace morv::platform
