// Key decoding: a small state machine over escape sequences and UTF-8.
#include "platform/key_decoder.h"

#include <iterator>
#include <optional>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/escape_keys.h"

namespace morv::platform {
namespace {

constexpr uint8_t kEsc = 27;
constexpr size_t kMaxParameters = 16;

// The PC's scan code of each key the terminal names by escape sequence, in
// the order of NamedKey; 0 for a bracketed paste's marks, which have none.
constexpr char kNamedKeyScanCodes[] = {
    scan::kUp,
    scan::kDown,
    scan::kRight,
    scan::kLeft,
    scan::kHome,
    scan::kEnd,
    scan::kInsert,
    scan::kDelete,
    scan::kPageUp,
    scan::kPageDown,
    scan::kF1,
    scan::kF2,
    scan::kF3,
    scan::kF4,
    scan::kF5,
    scan::kF6,
    scan::kF7,
    scan::kF8,
    scan::kF9,
    scan::kF10,
    scan::kF11,
    scan::kF12,
    0,
    0,
};
static_assert(std::size(kNamedKeyScanCodes) == kNamedKeyCount);

std::optional<char> ScanCodeOf(std::optional<NamedKey> key) {
  if (!key) return std::nullopt;
  char scan_code = kNamedKeyScanCodes[static_cast<size_t>(*key)];
  if (scan_code == 0) return std::nullopt;
  return scan_code;
}

// The PC keyboard's scan codes of Alt with the letters a to z.
constexpr char kAltScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a to m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n to z
};

// The first parameter of "1;5" is 1; -1 when it is empty or not a number
// (private sequences such as "?1;2" never name a key).
int FirstParameter(const std::string& parameters) {
  int value = -1;
  for (char c : parameters) {
    if (c == ';' || c == ':') break;
    if (c < '0' || c > '9') return -1;
    value = (value < 0 ? 0 : value) * 10 + (c - '0');
    if (value > 9999) return -1;
  }
  return value;
}

bool PlainParameters(const std::string& parameters) {
  for (char c : parameters) {
    if ((c < '0' || c > '9') && c != ';' && c != ':') return false;
  }
  return true;
}

}  // namespace

std::string KeyDecoder::NextKey() {
  if (keys_.empty()) return "";
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::EmitExtended(char scan_code) {
  keys_.push_back(ExtendedKey(scan_code));
}

void KeyDecoder::Add(uint8_t byte) {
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
    case State::kUtf8:
      Utf8(byte);
      break;
  }
}

void KeyDecoder::Timeout() {
  if (state_ == State::kEscape) Emit(kEsc);
  // "ESC O" is both Alt-O and the start of a function key; only the pause
  // tells them apart.
  if (state_ == State::kSs3 && parameters_.empty()) {
    EmitExtended(kAltScanCodes['o' - 'a']);
  }
  state_ = State::kGround;
}

void KeyDecoder::Abandon(uint8_t byte) {
  state_ = State::kGround;
  Ground(byte);
}

void KeyDecoder::Ground(uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == '\r' || byte == '\n') {
    Emit('\r');
  } else if (byte == 127 || byte == 8) {
    Emit(8);
  } else if (byte == 0) {
    // A lone NUL would read as the start of an extended key; the PC's
    // keyboard gives Ctrl-@ as the extended key 3.
    EmitExtended(3);
  } else if (byte < 0x80) {
    Emit(static_cast<char>(byte));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    continuation_bytes_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    code_point_ = byte & (0x3F >> continuation_bytes_);
    state_ = State::kUtf8;
  }
  // Other bytes of 0x80 and above cannot start a UTF-8 character: dropped.
}

void KeyDecoder::Escape(uint8_t byte) {
  parameters_.clear();
  intermediates_ = false;
  if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
    EmitExtended(kAltScanCodes[(byte | 0x20) - 'a']);
    state_ = State::kGround;
  } else if (byte >= 0x20 && byte < 0x7F) {
    state_ = State::kGround;  // Alt with a key the PC has no use for
  } else {
    // ESC ESC, or ESC before a control character or UTF-8: the first ESC
    // was a key of its own.
    Emit(kEsc);
    Abandon(byte);
  }
}

void KeyDecoder::Csi(uint8_t byte) {
  if (byte == '[' && parameters_.empty() && !intermediates_) {
    state_ = State::kLinuxFunction;
  } else if (byte >= 0x30 && byte <= 0x3F) {
    if (parameters_.size() < kMaxParameters) parameters_ += byte;
  } else if (byte >= 0x20 && byte <= 0x2F) {
    intermediates_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    if (intermediates_ || !PlainParameters(parameters_)) return;
    std::optional<char> scan_code = ScanCodeOf(
        CsiKeyOf(static_cast<char>(byte), FirstParameter(parameters_)));
    if (scan_code) EmitExtended(*scan_code);
  } else {
    Abandon(byte);  // a control character or UTF-8 cuts the sequence off
  }
}

void KeyDecoder::LinuxFunction(uint8_t byte) {
  if (byte >= 'A' && byte <= 'E') {
    state_ = State::kGround;
    EmitExtended(static_cast<char>(scan::kF1 + (byte - 'A')));
  } else if (byte >= 0x20 && byte <= 0x7E) {
    state_ = State::kGround;
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::Ss3(uint8_t byte) {
  if (byte >= '0' && byte <= ';') {
    // Old xterms put the modifier here: "ESC O 2 P" is Shift-F1.
    if (parameters_.size() < kMaxParameters) parameters_ += byte;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    std::optional<char> scan_code =
        ScanCodeOf(FinalLetterKeyOf(static_cast<char>(byte)));
    if (scan_code) EmitExtended(*scan_code);
  } else if (byte >= 0x20 && byte <= 0x7E) {
    state_ = State::kGround;
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::Utf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    Abandon(byte);  // the character was cut short
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (--continuation_bytes_ > 0) return;
  state_ = State::kGround;
  // Overlong forms of ASCII, and characters code page 437 lacks, are no key.
  if (code_point_ < 0x80) return;
  std::optional<uint8_t> cp437 = UnicodeToCp437(code_point_);
  if (cp437) Emit(static_cast<char>(*cp437));
}

}  // namespace morv::platform
