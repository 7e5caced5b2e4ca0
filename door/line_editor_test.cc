// The line editor: keys in, reply and echo out, for every mode of a prompt
// and the sysop's chat.
#include "door/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::door {
namespace {

// Feeds the keys one by one until the reply is done; the echo shown, with
// "<" for each erased key, and the answer ("" and not done when the keys
// ran out first).
struct Fed {
  std::string echo, answer;
  bool done = false;
};
Fed Feed(LineEditor& editor, const std::vector<std::string>& keys) {
  Fed fed;
  for (const std::string& key : keys) {
    LineEditor::Step step = editor.Key(key);
    fed.echo += step.echo;
    if (step.action == LineEditor::Action::kErased) fed.echo += "<";
    if (step.action == LineEditor::Action::kDone) {
      fed.done = true;
      fed.answer = editor.Answer();
      break;
    }
  }
  return fed;
}

std::vector<std::string> Keys(const std::string& typed) {
  std::vector<std::string> keys;
  for (char c : typed) keys.emplace_back(1, c);
  return keys;
}

TEST(LineEditor, ReadsLinesAndSingleKeys) {
  struct {
    const char* name;
    std::string keys;
    InputMode mode;
    std::string echo, answer;
  } cases[] = {
      {"enter on an empty line", "\r", InputMode(), "", ""},
      {"a line", "hello world\r", InputMode(), "hello world", "hello world"},
      {"one key ends at once", "ab", InputMode().OneKey(), "a", "a"},
      {"a blank is a key", " x", InputMode().OneKey(), " ", " "},
      {"enter as the one key", "\rx", InputMode().OneKey(), "", ""},
      {"too long is ignored", "abcd\r", InputMode().MaxLength(3), "abc", "abc"},
      {"backspace edits", "abcd\b\r", InputMode().MaxLength(3), "abc<", "ab"},
      {"backspace on empty erases nothing", "\b\bok\r", InputMode(), "ok",
       "ok"},
      {"upper case", "abc\r", InputMode().Upper(), "abc", "ABC"},
      {"no echo", "z", InputMode().OneKey().NoEcho(), "", "z"},
      {"erasing shows also without echo", "ab\b\r", InputMode().NoEcho(), "<",
       "a"},
  };
  for (const auto& c : cases) {
    LineEditor editor(c.mode);
    Fed fed = Feed(editor, Keys(c.keys));
    EXPECT_TRUE(fed.done) << c.name;
    EXPECT_EQ(c.echo, fed.echo) << c.name;
    EXPECT_EQ(c.answer, fed.answer) << c.name;
  }
}

TEST(LineEditor, MaskAndAllowedKeys) {
  InputMode masked;
  masked.echo_mask = "*";
  LineEditor editor(masked);
  Fed fed = Feed(editor, Keys("abc\r"));
  EXPECT_EQ("***", fed.echo);
  EXPECT_EQ("abc", fed.answer);

  InputMode digits;
  digits.allowed_keys = "0123456789";
  LineEditor numbers(digits);
  fed = Feed(numbers, {"1", "a", std::string(1, '\0'), "2", "\r"});
  EXPECT_EQ("12", fed.answer) << "Enter ends the line outside the set too";
}

TEST(LineEditor, ExtendedKeysAndNulAreNeverTaken) {
  LineEditor editor{InputMode().OneKey()};
  EXPECT_EQ(LineEditor::Action::kIgnored,
            editor.Key(std::string("\0D", 2)).action);
  EXPECT_EQ(LineEditor::Action::kIgnored,
            editor.Key(std::string(1, '\0')).action);
  EXPECT_EQ("", editor.reply());
}

TEST(LineEditor, ChatTakesEveryKeyAndGivesTheReplyBack) {
  InputMode hidden = InputMode().OneKey().NoEcho();
  hidden.echo_mask = "*";
  LineEditor editor(hidden);
  editor.Key("\b");
  editor.StartChat("Hello. ");
  EXPECT_TRUE(editor.chatting());
  EXPECT_EQ("Hello. ", editor.reply());
  Fed fed = Feed(editor, Keys("hi there"));
  EXPECT_FALSE(fed.done) << "a chat line has no length limit";
  EXPECT_EQ("hi there", fed.echo) << "both sides see the chat";
  EXPECT_EQ(LineEditor::Action::kChatNewLine, editor.Key("\r").action);
  EXPECT_EQ("", editor.reply());
  editor.EndChat();
  EXPECT_FALSE(editor.chatting());
  fed = Feed(editor, {"k"});
  EXPECT_TRUE(fed.done) << "the prompt's mode is back";
  EXPECT_EQ("", fed.echo);
  EXPECT_EQ("k", fed.answer);
}

TEST(LineEditor, ChatLineWrapsAtItsLastBlankOnce) {
  LineEditor editor{InputMode()};
  editor.StartChat("Hi. ");
  Feed(editor, Keys("some wordy"));
  EXPECT_FALSE(editor.WrapDue(78));
  ASSERT_TRUE(editor.WrapDue(79));
  EXPECT_EQ(std::optional<int>(9), editor.Wrap()) << "the blank after some";
  EXPECT_EQ("wordy", editor.reply());
  EXPECT_FALSE(editor.WrapDue(79)) << "not again before the next key";
  editor.Key("x");
  EXPECT_TRUE(editor.WrapDue(79));

  LineEditor solid{InputMode()};
  solid.StartChat("");
  Feed(solid, Keys("zzzz"));
  EXPECT_EQ(std::nullopt, solid.Wrap()) << "no blank: the line is dropped";
  EXPECT_EQ("", solid.reply());
  EXPECT_FALSE(solid.WrapDue(79));

  LineEditor prompt{InputMode()};
  EXPECT_FALSE(prompt.WrapDue(79)) << "only a chat wraps";
}

}  // namespace
}  // namespace morv::door
