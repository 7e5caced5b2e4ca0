// Real terminal clients as the door's callers. Telnet, PuTTY's plink and
// socat run inside tmux with a UTF-8 locale, and the test reads the client's
// own screen with capture-pane; xterm.js runs in a headless Chromium joined
// to the door through websockify, and the test reads xterm.js's buffer.
// Keys are pressed as a person would press them, so each client sends the
// bytes it sends for them.
#ifndef MORV_TESTS_CLIENTS_CALLERS_H_
#define MORV_TESTS_CLIENTS_CALLERS_H_

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace morv::clients {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 24;

enum class Key { kEnter, kBackspace, kUp };

class Caller {
 public:
  virtual ~Caller() = default;

  // Connects to the door on 127.0.0.1 at `port`, with the caller's own
  // files in `work_dir`. False, with the reason in `why`.
  virtual bool Connect(int port, const std::string& work_dir,
                       std::string* why) = 0;
  // Types printable text.
  virtual void Type(const std::string& text) = 0;
  virtual void Press(Key key) = 0;
  // The screen as the client shows it: kRows rows of UTF-8 text, blanks at
  // their ends taken off.
  virtual std::vector<std::string> Screen() = 0;
};

// What a kind of caller needs and how the door is started for it.
struct CallerKind {
  const char* name;
  // The door's options after morv.cfg for this way of calling.
  std::vector<std::string> door_options;
  // The programs it runs; a missing one skips its tests.
  std::vector<std::string> programs;
  std::unique_ptr<Caller> (*make)();
};

// The kinds of caller the tests play: telnet, plink, socat, web.
const std::vector<CallerKind>& CallerKinds();

// The programs of `kind` that are not installed, by name; empty when all
// are.
std::vector<std::string> MissingPrograms(const CallerKind& kind);

}  // namespace morv::clients

#endif  // MORV_TESTS_CLIENTS_CALLERS_H_
