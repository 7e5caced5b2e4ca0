// Turns the bytes a terminal sends for key presses into PC keys: one
// character, or character 0 followed by the scan code for an extended key.
// Knows the escape sequences of xterm, VT220 and the Linux console, and
// UTF-8 typed text. Pure: the console feeds it bytes and timeouts.
#ifndef MORV_PLATFORM_KEY_DECODER_H_
#define MORV_PLATFORM_KEY_DECODER_H_

#include <cstdint>
#include <deque>
#include <string>

namespace morv::platform {

class KeyDecoder {
 public:
  // Feeds the next byte from the terminal.
  void Add(uint8_t byte);

  // Tells the decoder that no byte followed within the escape delay: a
  // lone ESC becomes the ESC key, "ESC O" becomes Alt-O, any other partial
  // sequence is dropped.
  void Timeout();

  // True while a partial sequence waits for more bytes or for Timeout().
  bool waiting() const { return state_ != State::kGround; }

  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key, or "" when none is ready.
  std::string NextKey();

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kUtf8 };

  void Ground(uint8_t byte);
  void Escape(uint8_t byte);
  void Csi(uint8_t byte);
  void LinuxFunction(uint8_t byte);
  void Ss3(uint8_t byte);
  void Utf8(uint8_t byte);
  void Emit(char ch) { keys_.push_back(std::string(1, ch)); }
  void EmitExtended(char scan_code);
  // Returns to the ground state and decodes `byte` afresh there.
  void Abandon(uint8_t byte);

  State state_ = State::kGround;
  // Parameter bytes of a CSI or SS3 sequence, kept up to a sane length.
  std::string parameters_;
  bool intermediates_ = false;
  char32_t code_point_ = 0;
  int continuation_bytes_ = 0;
  std::deque<std::string> keys_;
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_KEY_DECODER_H_
