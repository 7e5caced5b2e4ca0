// The line editor of the door's prompts: keys in, one at a time, the reply
// and what to echo out. It knows no console, line or clock; the door's
// input loop feeds it and shows what it answers. The sysop's chat runs in
// it too: every key is taken and shown, Enter starts a new line, and a
// line that reaches the edge carries its last word over.
#ifndef MORV_DOOR_LINE_EDITOR_H_
#define MORV_DOOR_LINE_EDITOR_H_

#include <optional>
#include <string>
#include <string_view>

namespace morv::door {

// `InputMode::length` for a prompt answered by its first key.
inline constexpr int kOneKey = -1;

// How a prompt reads its reply: InputMode().OneKey().Upper().NoEcho().
struct InputMode {
  int length = 0;  // the most keys a reply takes; 0 no limit, or kOneKey
  bool upper_case = false;   // the reply is upper-cased
  bool echo = true;          // typed keys are shown
  bool newline = true;       // a line end follows the reply
  std::string echo_mask;     // shown for each key in its place; "" the key
  std::string allowed_keys;  // the keys taken; "" every key but NUL

  InputMode& MaxLength(int keys) {
    length = keys;
    return *this;
  }
  InputMode& OneKey() { return MaxLength(kOneKey); }
  InputMode& Upper() {
    upper_case = true;
    return *this;
  }
  InputMode& NoEcho() {
    echo = false;
    return *this;
  }
  InputMode& NoNewline() {
    newline = false;
    return *this;
  }
};

class LineEditor {
 public:
  explicit LineEditor(InputMode mode) : mode_(std::move(mode)) {}

  enum class Action {
    kIgnored,      // nothing changed
    kAdded,        // the key was added to the reply; echo it
    kErased,       // the reply's last key was taken back; erase it
    kDone,         // the reply is complete (after echoing a one-key reply)
    kChatNewLine,  // Enter in a chat: the chat goes on on a new line
  };
  struct Step {
    Action action = Action::kIgnored;
    std::string echo;  // what to show for the key ("" for nothing)
  };

  // Takes one key: a character, or NUL and a scan code for an extended key
  // (never taken).
  Step Key(std::string_view key);

  const std::string& reply() const { return reply_; }
  // The reply as the prompt answers it.
  std::string Answer() const;

  // The sysop's chat: the reply so far is kept aside and the chat line
  // starts with `greeting`; ending it brings back the reply and the mode.
  void StartChat(const std::string& greeting);
  void EndChat();
  bool chatting() const { return chat_.has_value(); }

  // True when a chat line has reached column 79 and has not been wrapped
  // there yet.
  bool WrapDue(int column) const;
  // Wraps the chat line: the column (1-based, from the line's start) to
  // erase back to and the reply is now the last word; or none when the
  // line has no blank to break at and is dropped.
  std::optional<int> Wrap();

 private:
  struct Chat {
    InputMode mode;
    std::string reply;
  };

  InputMode mode_;
  std::string reply_;
  std::optional<Chat> chat_;  // what the chat put aside
  bool wrapped_ = false;
};

}  // namespace morv::door

#endif  // MORV_DOOR_LINE_EDITOR_H_
