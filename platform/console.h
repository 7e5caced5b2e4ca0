// The PC console: the video page, the keyboard with extended keys, and the
// bell. The terminal console mirrors the page to the sysop's terminal; the
// headless one keeps the page for nobody; the fake one serves tests.
//
// Keys are PC keys: one character, or for an extended key the character 0
// followed by the scan code (F10 is "\0" "\x44").
#ifndef MORV_PLATFORM_CONSOLE_H_
#define MORV_PLATFORM_CONSOLE_H_

#include <memory>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/video_page.h"

namespace morv::platform {

// Scan codes of the extended keys the programs look at.
namespace scan {
inline constexpr char kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63,
                      kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68,
                      kF11 = static_cast<char>(133),
                      kF12 = static_cast<char>(134);
inline constexpr char kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75,
                      kRight = 77, kEnd = 79, kDown = 80, kPageDown = 81,
                      kInsert = 82, kDelete = 83;
inline constexpr char kAltX = 45, kAltN = 49;
}  // namespace scan

inline std::string ExtendedKey(char scan_code) {
  return std::string(1, '\0') + scan_code;
}

class Console {
 public:
  virtual ~Console() = default;

  virtual VideoPage& Page() = 0;

  // The next key without waiting; "" when none has been pressed.
  virtual std::string PollKey() = 0;

  // Mirrors the page, then sleeps until a key may have arrived, one of
  // `extra_fds` is readable, or `timeout_ms` has passed. Never spins.
  virtual void Wait(int timeout_ms, std::span<const int> extra_fds = {}) = 0;

  // Mirrors the page, then sleeps for `timeout_ms` or until one of
  // `extra_fds` is readable; keys waiting at the keyboard do not end it.
  virtual void Sleep(int timeout_ms, std::span<const int> extra_fds = {}) = 0;

  // Mirrors the page to the terminal now (when there is one).
  virtual void Present() = 0;

  // The console bell (the PC speaker's beep).
  virtual void Bell() = 0;

  // Hands the terminal back to the shell and takes it again afterwards
  // (the sysop's shell); both do nothing without a terminal.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // True when a person sees this console.
  virtual bool HasTerminal() const = 0;

  // True once the terminal has closed under the console (its input ended
  // or hung up), whether or not a hang-up signal came with it.
  virtual bool TerminalLost() const { return false; }

  // Takes the sysop's terminal for this console when it has none yet.
  // False, with what is wrong in `why`, when there is no usable terminal.
  virtual bool ClaimTerminal(std::string& why) {
    if (HasTerminal()) return true;
    why =
        "The sysop's terminal is not there: standard input and output are "
        "not a terminal.";
    return false;
  }
};

// A console whose page nobody sees and whose keyboard is never pressed.
// Waits sleep on the extra descriptors only.
std::unique_ptr<Console> MakeHeadlessConsole();

// The sysop's terminal on standard input and output, drawn with the escape
// sequences of its terminfo entry.
// Returns null when standard input or output is not a terminal.
// Restores the terminal when destroyed.
std::unique_ptr<Console> MakeTerminalConsole();

// The same on `page`, which must outlive it. Null, with what is wrong with
// the terminal in `why`, when there is none or its type cannot draw the
// page. With `leave_page` the last page stays on the terminal, in its
// colours, when the console is destroyed.
std::unique_ptr<Console> MakeTerminalConsole(VideoPage& page, bool leave_page,
                                             std::string& why);

// The door's console: headless (a page nobody sees) until ClaimTerminal
// puts it on the sysop's terminal. A caller on standard input and output
// never has his terminal claimed.
std::unique_ptr<Console> MakeSysopConsole();

}  // namespace morv::platform

#endif  // MORV_PLATFORM_CONSOLE_H_
