// Typed lines in a field: echo, Backspace, the scrolling view and the
// length limit.
#include "platform/field_input.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_console.h"

namespace morv::platform {
namespace {

TEST(FieldViewTest, ShowsTheEndOnceTheTextFillsTheField) {
  struct Case {
    const char* text;
    int width;
    const char* want;
  };
  const Case cases[] = {
      {"", 5, ""},          {"abcd", 5, "abcd"},  // the cursor fits after it
      {"abcde", 5, "bcde"}, {"abcdefgh", 5, "efgh"},
      {"ab", 1, ""},  // no room but the cursor's
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, FieldView(c.text, c.width))
        << c.text << " in " << c.width;
}

class ReadFieldTest : public testing::Test {
 protected:
  // Types `keys` at row 3, column 10, in a field of 6 columns.
  std::optional<std::string> Read(const std::string& keys, int width = 6) {
    console_.Type(keys);
    screen_.Color(14, 1);
    screen_.Cls();
    screen_.Locate(3, 10);
    return ReadField(console_, screen_, width,
                     [this] { return console_.pending_keys() == 0; });
  }
  std::string Field(int length = 8) {
    return console_.Page().RowText(2).substr(9, length);
  }

  FakeClock clock_;
  FakeConsole console_{&clock_};
  ScreenWriter screen_{console_.Page()};
};

TEST_F(ReadFieldTest, EchoesInTheWritersColoursAndEndsAtEnter) {
  EXPECT_EQ("ab c", Read("ab c\rzz"));
  EXPECT_EQ("ab c    ", Field());
  EXPECT_EQ(0x1E, console_.Page().Attr(2, 9));
  EXPECT_EQ(2, console_.Page().cursor_row());
  EXPECT_EQ(13, console_.Page().cursor_column());
  EXPECT_EQ(2u, console_.pending_keys());  // the keys after Enter wait
}

TEST_F(ReadFieldTest, ScrollsInsideTheFieldAndBackspaceScrollsBack) {
  EXPECT_EQ("abcdefg", Read("abcdefg\r"));
  EXPECT_EQ("cdefg   ", Field());  // never past the field's 6 columns
  EXPECT_EQ(14, console_.Page().cursor_column());

  EXPECT_EQ("abcd", Read("abcdefg\b\b\x7f\r"));
  EXPECT_EQ("abcd    ", Field());
  EXPECT_EQ("", Read("ab\b\b\b\r"));  // Backspace at the start does nothing
  EXPECT_EQ("        ", Field());
}

TEST_F(ReadFieldTest, IgnoresControlAndExtendedKeys) {
  console_.TypeKey(ExtendedKey(scan::kLeft));
  EXPECT_EQ("ab", Read("a\x1b\tb\r"));
  EXPECT_EQ(0, console_.bells());
}

TEST_F(ReadFieldTest, StopsAt255CharactersWithTheBell) {
  const std::string keys(260, 'k');
  const std::optional<std::string> got = Read(keys + "\r", 40);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(255, 'k'), *got);
  EXPECT_EQ(5, console_.bells());
}

TEST_F(ReadFieldTest, EndedInputGivesNothing) {
  EXPECT_FALSE(Read("abc"));  // the keys run out before Enter
  EXPECT_FALSE(
      Read("abc\x03"
           "def\r"));  // Ctrl-C
  EXPECT_EQ(4u, console_.pending_keys());
}

// The sysop's terminal closes: the keys read before it still count, and
// the field then ends instead of waiting for keys that cannot come.
TEST_F(ReadFieldTest, AClosedTerminalEndsTheInputAfterItsKeys) {
  console_.LoseTerminal();
  console_.Type("ab\r");
  // Ends a wait that should not happen, so that a fault fails, not hangs.
  auto waited = [this] { return console_.waits() > 2; };
  EXPECT_EQ("ab", ReadField(console_, screen_, 6, waited));
  EXPECT_FALSE(ReadField(console_, screen_, 6, waited));
  EXPECT_EQ(0, console_.waits()) << "no wait for keys after the close";
}

}  // namespace
}  // namespace morv::platform
