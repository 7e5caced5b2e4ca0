// Line input: the reply on both sides, the keyboard limit, the idle wait,
// and the sysop chat with its word wrap and time credit.
#include <gtest/gtest.h>

#include "tests/support/test_door.h"

namespace morv::door {
namespace {

const std::string kF10 = platform::ExtendedKey(platform::scan::kF10);

TEST(InputLine, EchoesPromptAndTypingThenEndsTheLine) {
  TestDoor t;
  t.MakeRemote(0);
  t.line.incoming = "abcd\b\r";
  EXPECT_EQ("ab", t.door.InputLine("Name? ", 14, InputMode().MaxLength(3)));
  EXPECT_EQ("Name? ab", t.Row(1));
  EXPECT_EQ("Name? abc\b \b\r\n", t.line.sent);
  EXPECT_EQ(2, t.CursorRow());
}

TEST(InputLine, MaskUpperCaseEchoOffAndNoNewline) {
  TestDoor t;
  t.MakeRemote(0);
  InputMode masked = InputMode().Upper().NoNewline();
  masked.echo_mask = "*";
  t.line.incoming = "abc\r";
  EXPECT_EQ("ABC", t.door.InputLine("", 14, masked));
  EXPECT_EQ("***", t.line.sent);

  t.line.sent.clear();
  t.line.incoming = "z";
  EXPECT_EQ("z", t.door.InputLine("", 14, InputMode().OneKey().NoEcho()));
  EXPECT_EQ("\r\n", t.line.sent) << "no echo, and the line end is back";
}

TEST(InputLine, IgnoresKeysOutsideTheAllowedSetAndNulFromTheCaller) {
  TestDoor t;
  t.MakeRemote(0);
  InputMode digits;
  digits.allowed_keys = "0123456789";
  t.line.incoming = std::string(
      "1a\0"
      "2\r",
      5);
  EXPECT_EQ("12", t.door.InputLine("", 14, digits));
}

TEST(InputLine, KeyboardLimitCountsOnlyAcceptedKeys) {
  TestDoor t;
  t.door.state.ClosingLine1 = "Bye";
  // Backspaces every minute do not renew the 300-second deadline.
  for (int i = 0; i < 10; ++i) t.console.TypeKeyAfterWait("\b");
  try {
    t.door.InputLine("", 14);
    FAIL() << "no time-out";
  } catch (const ProgramEnd&) {
  }
  EXPECT_NE(std::string::npos,
            t.Row(1).find("Sorry, but your keyboard time has expired!"));
  EXPECT_GE(t.console.waited_ms(), 300000);
  EXPECT_LT(t.console.waited_ms(), 301000);
}

// An idle prompt wakes for the clock's minute and the keyboard limit only:
// five minutes of nothing are a handful of wake-ups, not thousands.
TEST(InputLine, IdlePromptWakesOncePerMinute) {
  struct {
    const char* name;
    bool remote;
    int max_waits;
  } cases[] = {
      {"local", false, 7},    // 300 s: five minutes and the limit itself
      {"remote", true, 301},  // the carrier is looked at once a second
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.clock.Set(2026, 12, 22, 12, 0, 30);
    if (c.remote) t.MakeRemote(0);
    EXPECT_THROW(t.door.InputLine("", 14), ProgramEnd) << c.name;
    EXPECT_LE(t.console.waits(), c.max_waits) << c.name;
    EXPECT_GE(t.console.waits(), c.max_waits - 1) << c.name;
    // The status line still turned with every minute.
    EXPECT_EQ("12:05", t.Row(25).substr(73, 5)) << c.name;
    EXPECT_NE(std::string::npos, t.Row(24).find("Timeleft :  495")) << c.name;
  }
}

// The time warnings come on the minute they are due although nobody types.
TEST(InputLine, IdlePromptGivesTheTimeWarningsOnTheMinute) {
  TestDoor t;
  t.StartCall(12 * 60 + 4);  // before the keyboard limit at 12:05
  t.door.state.ClosingLine1 = "Bye";
  EXPECT_THROW(t.door.InputLine("", 14), ProgramEnd);
  std::string screen = t.Screen();
  EXPECT_NE(std::string::npos, screen.find("You have 3 minutes remaining."));
  EXPECT_NE(std::string::npos, screen.find("You have 1 minute remaining."));
  EXPECT_NE(std::string::npos, screen.find("Sorry, but your time is up!"));
  EXPECT_EQ(12, t.clock.Now().hour);
  EXPECT_EQ(4, t.clock.Now().minute);
  EXPECT_EQ(0, t.clock.Now().second);
  EXPECT_LE(t.console.waits(), 5);
}

// A stream call with nobody at the console sleeps through the minutes no one
// sees, to the keyboard limit or the next warning, and still gives each
// warning and ends on the minute it is due.
TEST(InputLine, HeadlessStreamCallSleepsToTheMinuteThatMatters) {
  struct {
    const char* name;
    int end_minute;  // of the call, from midnight; the limit is at 12:05
    int max_waits;
    int hour, minute, second;  // when the call ended
    const char* last_text;
  } cases[] = {
      {"keyboard limit", 12 * 60 + 500, 2, 12, 5, 0,
       "Sorry, but your keyboard time has expired!"},
      {"warnings and the time up", 12 * 60 + 4, 5, 12, 4, 0,
       "Sorry, but your time is up!"},
      {"the 5-minute warning first", 12 * 60 + 9, 3, 12, 5, 0,
       "You have 5 minutes remaining."},
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.console.SetHasTerminal(false);
    t.MakeRemote(0);
    t.AttachLine(&t.line, true);
    t.StartCall(c.end_minute);
    t.door.state.ClosingLine1 = "Bye";
    EXPECT_THROW(t.door.InputLine("", 14), ProgramEnd) << c.name;
    EXPECT_LE(t.console.waits(), c.max_waits) << c.name;
    EXPECT_EQ(c.hour, t.clock.Now().hour) << c.name;
    EXPECT_EQ(c.minute, t.clock.Now().minute) << c.name;
    EXPECT_EQ(c.second, t.clock.Now().second) << c.name;
    EXPECT_NE(std::string::npos, t.line.sent.find(c.last_text)) << c.name;
  }
}

TEST(InputLine, KeyboardLimitHandsTheCallToTheGameFirst) {
  TestDoor t;
  t.door.state.RaiseOnCarrierLoss = 1;
  EXPECT_THROW(t.door.InputLine("", 14), RunError);
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
}

TEST(InputLine, KeyboardLimitHoldsAcrossMidnight) {
  TestDoor t;
  t.clock.Set(2026, 12, 22, 23, 58, 0);
  t.StartCall(23 * 60 + 58 + 500);
  EXPECT_THROW(t.door.InputLine("", 14), ProgramEnd);
  EXPECT_EQ(0, t.clock.Now().hour);
  EXPECT_EQ(3, t.clock.Now().minute);
}

TEST(InputLine, RefreshesTheStatusLineWhenTheMinuteChanges) {
  TestDoor t;
  t.clock.Set(2026, 12, 22, 12, 0, 50);
  t.console.TypeKeyAfterWait("\b");  // each wait is 0.1 s; keys keep it going
  for (int i = 0; i < 200; ++i) t.console.TypeKeyAfterWait("\b");
  t.console.TypeKeyAfterWait("\r");
  EXPECT_EQ("", t.door.InputLine("", 14));
  EXPECT_EQ("12:01", t.Row(25).substr(73, 5));
  EXPECT_NE(std::string::npos, t.Row(24).find("Timeleft :  499"));
}

TEST(Chat, F10StartsAndEscEndsWithTimeCredited) {
  TestDoor t;
  t.MakeRemote(0);
  t.console.TypeKey(kF10);
  t.console.Type("hi");
  // Four minutes of chat pass before the sysop presses ESC.
  for (int i = 0; i < 2400; ++i) t.console.TypeKeyAfterWait("");
  t.console.TypeKeyAfterWait("\x1b");
  t.line.incoming = "";
  int left_before = t.MinutesUntilEnd();
  // Keys that arrive only after the chat: the caller's answer.
  t.console.TypeKeyAfterWait("y");
  EXPECT_EQ("y", t.door.InputLine("Quit? ", 9, InputMode().OneKey()));
  EXPECT_NE(std::string::npos, t.line.sent.find("Sysop started chat at 12:00"));
  EXPECT_NE(std::string::npos,
            t.line.sent.find("Hello, JOHN DOE. This is SAM SYSOP. hi"));
  EXPECT_NE(std::string::npos, t.line.sent.find("Sysop ended chat at 12:04"));
  // Four minutes passed and four were credited back.
  EXPECT_EQ(left_before, t.MinutesUntilEnd());
  EXPECT_EQ(4, t.CreditedMinutes());
  // The question is asked again after the chat.
  EXPECT_LT(t.line.sent.find("ended chat"), t.line.sent.rfind("Quit? "));
}

TEST(Chat, CallersEscIsNoTextAndSysopTypesInGreen) {
  TestDoor t;
  t.MakeRemote(1);
  t.console.TypeKey(kF10);
  t.console.TypeKey("s");
  t.line.incoming = "\x1b";
  t.console.TypeKeyAfterWait("\x1b");
  t.console.TypeKeyAfterWait("\r");
  t.door.InputLine("", 14);
  std::string sent = t.line.sent;
  EXPECT_NE(std::string::npos, sent.find("\x1b[1;32;40ms"))
      << "the sysop's key in light green";
  for (size_t at = sent.find('\x1b'); at != std::string::npos;
       at = sent.find('\x1b', at + 1))
    EXPECT_EQ('[', sent[at + 1]) << "the caller's ESC is not echoed raw";
  EXPECT_NE(std::string::npos, sent.find("Sysop ended chat"));
}

// The caller's keys as terminals send them: DEL and BS both erase, cursor
// and function keys are no keys, control characters are never taken or
// echoed.
TEST(InputLine, CallersKeysAsTerminalsSendThem) {
  struct {
    const char* name;
    std::string typed;
    std::string reply;
    std::string sent;
  } cases[] = {
      {"DEL erases",
       "5\x7f"
       "7\r",
       "7", "5\b \b7\r\n"},
      {"BS erases", "5\b7\r", "7", "5\b \b7\r\n"},
      {"CR LF is one Enter", "7\r\n", "7", "7\r\n"},
      {"arrows, keypad and function keys are dropped whole",
       "\x1b[A\x1bOB\x1b[15~\x1b[1;5C7\r", "7", "7\r\n"},
      {"a paste's markers are no keys", "\x1b[200~7\x1b[201~\r", "7", "7\r\n"},
      {"control characters",
       "\x01\x0b"
       "7\t\r",
       "7", "7\r\n"},
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.MakeRemote(0);
    t.line.incoming = c.typed;
    EXPECT_EQ(c.reply, t.door.InputLine("", 14)) << c.name;
    EXPECT_EQ(c.sent, t.line.sent) << c.name;
    EXPECT_FALSE(t.KeyWaiting()) << c.name << ": the line's end went too";
  }
}

TEST(InputLine, ArrowAtAOneKeyPromptWaitsForTheNextKey) {
  TestDoor t;
  t.MakeRemote(0);
  t.line.incoming = "\x1b[Aq";
  EXPECT_EQ("Q", t.door.InputLine("", 14, InputMode().OneKey().Upper()));
}

TEST(InputLine, Utf8CallerTypesAndSeesCp437) {
  TestDoor t;
  t.MakeRemote(0);
  t.Line().UseUtf8(true);
  // e-acute, then the Euro sign, which code page 437 lacks.
  t.line.incoming = "\xC3\xA9\xE2\x82\xAC\r";
  EXPECT_EQ("\x82", t.door.InputLine("", 14));
  EXPECT_EQ("\xC3\xA9\r\n", t.line.sent) << "the echo is UTF-8 again";
  t.line.sent.clear();
  t.door.PrintText("\xC9\xCD\xBB", 0, 0, 7);
  EXPECT_EQ("╔═╗", t.line.sent);
}

TEST(PollKey, LoneEscIsTheEscapeKeyAfterAShortWait) {
  TestDoor t;
  t.MakeRemote(0);
  t.line.incoming = "\x1b";
  const int64_t start = t.clock.MonotonicMs();
  std::string key;
  int polls = 0;
  while (key.empty() && polls < 100) {
    key = t.door.PollKey();
    ++polls;
  }
  EXPECT_EQ("\x1b", key);
  EXPECT_GE(t.clock.MonotonicMs() - start, CallerLine::kEscapeDelayMs);
  EXPECT_LE(polls, 4) << "the wait is short";
}

// A paste far longer than the keys the decoder keeps waits in the receive
// ring and is taken whole, in order, by the prompts that follow.
TEST(InputLine, ALongPasteIsTakenWhole) {
  TestDoor t;
  t.MakeRemote(0);
  std::string first, second;
  for (int i = 0; i < 1500; ++i) first += static_cast<char>('a' + i % 26);
  for (int i = 0; i < 700; ++i) second += static_cast<char>('0' + i % 10);
  t.line.incoming = first + "\r" + second + "\r";
  EXPECT_EQ(first, t.door.InputLine("", 14));
  EXPECT_EQ(second, t.door.InputLine("", 14));
}

// A key at the console goes first; the caller's key waiting beside it is
// the next key, not lost under it.
TEST(PollKey, TheSysopsKeyLeavesTheCallersForTheNextPoll) {
  TestDoor t;
  t.MakeRemote(0);
  t.line.incoming = "c";
  t.console.TypeKey("s");
  EXPECT_EQ("s", t.door.PollKey());
  EXPECT_EQ("c", t.door.PollKey());
}

TEST(Chat, IsShownAtPromptsThatHideTheKey) {
  TestDoor t;
  t.MakeRemote(0);
  InputMode hidden = InputMode().OneKey().NoEcho();
  hidden.echo_mask = "*";
  t.console.TypeKey(kF10);
  t.console.Type("hello");
  t.console.TypeKeyAfterWait("\x1b");
  t.console.TypeKeyAfterWait("k");
  EXPECT_EQ("k", t.door.InputLine("Command: ", 12, hidden));
  EXPECT_NE(std::string::npos, t.line.sent.find("This is SAM SYSOP. hello"));
  EXPECT_EQ(std::string::npos, t.line.sent.find('*'));
  EXPECT_EQ(std::string::npos, t.line.sent.rfind("k\r\n"))
      << "after the chat the key is hidden again";
}

TEST(Chat, WordWrapMovesTheLastWordToANewLine) {
  TestDoor t;
  t.console.TypeKey(kF10);
  // The greeting fills columns 1 to 36; 42 more characters reach column 79.
  std::string typed = std::string(36, 'a') + " wordy";
  t.console.Type(typed);
  t.console.TypeKeyAfterWait("\x1b");
  t.console.TypeKeyAfterWait("\r");
  t.door.InputLine("", 14);
  int found = 0;
  for (int row = 1; row <= 23; ++row)
    if (t.Row(row) == "wordy") found = row;
  ASSERT_NE(0, found) << "the unfinished word starts the next line";
  EXPECT_EQ(std::string(36, 'a'), t.Row(found - 1).substr(36));
}

TEST(Chat, LineWithoutBlankIsNotBrokenAndTypingGoesOn) {
  TestDoor t;
  t.door.state.Call.Caller.UserName = "X";
  t.door.state.SysopName = "Y";
  t.console.TypeKey(kF10);
  // "Hello, X. This is Y. " has blanks; the wrap breaks the line at the
  // last of them, and the z's then run on without one.
  t.console.Type(std::string(150, 'z'));
  t.console.TypeKeyAfterWait("\x1b");
  t.console.TypeKeyAfterWait("\r");
  EXPECT_EQ("", t.door.InputLine("", 14));
  EXPECT_EQ(0u, t.console.pending_keys()) << "every key was read";
  std::string screen = t.Screen();
  EXPECT_NE(std::string::npos, screen.find("Sysop ended chat at 12:00"));
  size_t zs = 0;
  for (char c : screen) zs += c == 'z';
  EXPECT_GT(zs, 100u) << "typing went on past column 79";
}

}  // namespace
// On an ANSI call the chat is written over the full-screen display; at its
// end the display comes back as it was, on both sides, without the game.
TEST(Chat, EndsWithTheScreenAsItWasBeforeIt) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.MoveCursor(2, 1);
  t.door.PrintText("\xBA map \xBA", 0, 0, 14);
  t.door.MoveCursor(16, 2);
  t.console.TypeKey(kF10);
  t.console.Type("hi");
  t.console.TypeKeyAfterWait("\x1b");
  t.console.TypeKeyAfterWait("7");
  t.console.TypeKeyAfterWait("\r");
  EXPECT_EQ("7", t.door.InputLine("Command: ", 14));

  EXPECT_EQ("\xBA map \xBA", t.Row(2));
  EXPECT_EQ(" Command: 7", t.Row(16)) << "the reply goes on where it was";
  EXPECT_EQ(std::string::npos, t.Screen().find("Sysop")) << t.Screen();

  const std::string& sent = t.line.sent;
  size_t ended = sent.rfind("Sysop ended chat");
  ASSERT_NE(std::string::npos, ended);
  size_t row2 = sent.find("\x1b[2;1H", ended);
  size_t map = sent.find("\xBA map \xBA", ended);
  ASSERT_NE(std::string::npos, row2);
  EXPECT_LT(row2, map) << "row 2 is drawn again from its first column";
  EXPECT_EQ(std::string::npos, sent.find("\x1b[24;1H", ended))
      << "the status line's rows are the console's own";
  size_t cursor = sent.find("\x1b[16;11H", map);
  ASSERT_NE(std::string::npos, cursor) << "the cursor goes back to the prompt";
  EXPECT_EQ('7', sent[sent.find('7', cursor)]);
  EXPECT_EQ(std::string::npos, sent.find("Command: ", cursor))
      << "the prompt is not written a second time";
}

}  // namespace morv::door
