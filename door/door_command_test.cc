// Door command verbs, the More and press-any-key prompts, and the paged
// display of text files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_door.h"

namespace morv::door {
namespace {

TEST(DoorCommand, TextVerbs) {
  struct {
    const char* word;
    std::string arg, want;
  } cases[] = {
      {"rtrim", "abc  ", "abc"},
      {"LTRIM", "  abc ", "abc "},
      {"upper", "abc", "ABC"},
      {"LOWER", "ABC", "abc"},
      {"NAME", "jOHN o'BRIEN-SMITH", "John O'Brien-smith"},
      {"NAME", "  mr. x.",
       "Mr. x."},  // the blank after the stop takes the capital
      {"NAME", "", ""},
      {"REVERSECHAR", "abc", "cba"},
      {"REVERSEBIT", "A", "\xbe"},
      {"REVERSE", "abc", ""},  // neither reverse verb
      {"ZZZZ", "abc", ""},
  };
  for (const auto& c : cases) {
    TestDoor t;
    EXPECT_EQ(c.want, t.door.DoorCommand(c.word, c.arg))
        << c.word << " " << c.arg;
  }
}

TEST(DoorCommand, DayOfWeekCountsFromSunday) {
  TestDoor t;
  t.clock.Set(2026, 12, 20, 10, 0, 0);  // a Sunday
  EXPECT_EQ(" 1", t.door.DoorCommand("DAYOFWEEK"));
  t.clock.Set(2026, 12, 26, 10, 0, 0);  // a Saturday
  EXPECT_EQ(" 7", t.door.DoorCommand("dayo"));
}

TEST(DoorCommand, MorePromptAnswers) {
  struct {
    const char* key;
    const char* want;
  } cases[] = {{"y", "Y"}, {"n", "N"}, {"c", "C"}, {"x", "Y"}, {"\r", "Y"}};
  for (const auto& c : cases) {
    TestDoor t;
    t.console.Type(c.key);
    EXPECT_EQ(c.want, t.door.DoorCommand("MOREOVER")) << c.key;
    EXPECT_EQ("", t.Row(1)) << "the prompt is erased";
    EXPECT_EQ(1, t.CursorRow()) << "no line end after the key";
  }
}

TEST(DoorCommand, PressAnyKeyShowsItsPromptAndKeepsTheResult) {
  TestDoor t;
  t.MakeRemote(1);
  t.line.incoming = "q";
  EXPECT_EQ("", t.door.DoorCommand("PRES"));
  EXPECT_EQ("", t.line.incoming) << "the key was taken";
  EXPECT_NE(std::string::npos,
            t.line.sent.find("                         Press [\x1b[1;31;40mANY "
                             "KEY\x1b[1;33;40m] to continue:"));
}

class ShowFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("morv_showfile_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The path of `name` in the test's directory.
  std::string P(const std::string& name) const {
    return (dir_ / name).string();
  }
  void Write(const std::string& name, int lines) {
    std::ofstream out(P(name), std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << "line " << i << "\r\n";
  }
  // How often the More prompt was shown on the caller's side.
  static int Prompts(const std::string& sent) {
    int count = 0;
    for (size_t at = 0; (at = sent.find("ontinous? ", at)) != std::string::npos;
         ++at)
      ++count;
    return count;
  }
  std::filesystem::path dir_;
};

TEST_F(ShowFileTest, ArtIsReadOnceAVisitAndTextAtEachShowing) {
  std::ofstream(P("MORVG"), std::ios::binary) << "ansi art\r\n";
  std::ofstream(P("morv"), std::ios::binary) << "plain art\r\n";
  Write("news", 1);
  TestDoor t;
  t.MakeRemote(0);
  t.door.state.Call.AnsiEnabled = 1;
  t.door.ShowFile(P("morv"), 1, 0, 0);
  t.door.ShowFile(P("news"), 0, 0, 0);
  std::ofstream(P("MORVG"), std::ios::binary) << "new art\r\n";
  Write("news", 2);
  t.door.ShowFile(P("morv"), 1, 0, 0);
  t.door.ShowFile(P("news"), 0, 0, 0);
  const std::string& shown = t.line.sent;
  const size_t first = shown.find("ansi art");
  ASSERT_NE(std::string::npos, first);
  EXPECT_NE(std::string::npos, shown.find("ansi art", first + 1));
  EXPECT_EQ(std::string::npos, shown.find("new art"));
  EXPECT_EQ(std::string::npos, shown.find("plain art"));
  EXPECT_NE(std::string::npos, shown.find("line 2"));
  // A caller without ANSI is shown the plain screen.
  t.door.state.Call.AnsiEnabled = 0;
  t.door.ShowFile(P("morv"), 1, 0, 0);
  EXPECT_NE(std::string::npos, t.line.sent.find("plain art"));
}

TEST_F(ShowFileTest, LinesEndAtAnyLineBreakAndTheFileAtCtrlZ) {
  struct {
    const char* name;
    const char* file;
    const char* sent;  // the text lines as the caller gets them
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"LF alone, no break at the end", "one\ntwo", "one\r\ntwo\r\n"},
      {"CR alone, and an empty line", "one\r\rtwo\r", "one\r\n\r\ntwo\r\n"},
      {"LF CR is two breaks", "one\n\rtwo", "one\r\n\r\ntwo\r\n"},
      {"Ctrl-Z ends the text", "one\r\n\x1aSAUCE00", "one\r\n"},
  };
  for (const auto& c : cases) {
    for (int art = 0; art <= 1; ++art) {
      std::ofstream(P("screen"), std::ios::binary) << c.file;
      TestDoor t;
      t.MakeRemote(0);
      t.door.ShowFile(P("screen"), art, 0, 0);
      EXPECT_EQ(c.sent, t.line.sent) << c.name << ", art " << art;
      if (art == 0) continue;
      // Art is kept for the visit and shown again from there.
      t.line.sent.clear();
      std::filesystem::remove(P("screen"));
      t.door.ShowFile(P("screen"), art, 0, 0);
      EXPECT_EQ(c.sent, t.line.sent) << c.name << ", kept";
    }
  }
}

TEST_F(ShowFileTest, LongListingSendsEachLineAsShownAlone) {
  // Lines go out in groups where the file holds them as sent; codes, other
  // line breaks and a last line without one are sent line by line between.
  std::string file, want;
  for (int i = 1; i <= 40; ++i) {
    const std::string text = "news line " + std::to_string(i);
    if (i % 7 == 0) {
      file += "@X0C" + text + "\r\n";
    } else if (i % 9 == 0) {
      file += text + "\n";
    } else if (i % 11 == 0) {
      file += text + "\r";
    } else {
      file += text + (i == 40 ? "" : "\r\n");
    }
    want += text + "\r\n";
  }
  std::ofstream(P("news"), std::ios::binary) << file;
  for (int paging = 0; paging <= 1; ++paging) {
    TestDoor t;
    t.MakeRemote(0);
    t.console.TypeAfterWait("c");
    t.door.ShowFile(P("news"), 0, paging, 0);
    std::string sent = t.line.sent;
    // The More prompt and its erasing are not lines of the file.
    const size_t more = sent.find("More [");
    if (paging == 1) {
      ASSERT_NE(std::string::npos, more);
      const size_t after = sent.find("news line 24", more);
      sent.erase(more, after - more);
    }
    EXPECT_EQ(want, sent) << "paging " << paging;
  }
}

TEST_F(ShowFileTest, PagesEndWhereTheCallersScreenDoes) {
  // The More prompt takes the last row the caller sees, so the page before
  // it is one line shorter than the screen.
  Write("news", 60);
  struct {
    const char* name;
    int window_rows;  // the telnet client's report; 0 none
    int page;         // lines before the first More prompt
    int prompts;
  } cases[] = {
      {"a caller of unknown size: 24 rows", 0, 23, 2},
      {"a caller's window of 40 rows", 40, 39, 1},
      {"a caller's window of 12 rows", 12, 11, 5},
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.MakeRemote(0);
    if (c.window_rows != 0)
      t.line.window = platform::WindowSize{80, c.window_rows};
    t.console.TypeAfterWait("yyyyyy");
    t.door.ShowFile(P("NEWS"), 0, 1, 0);
    const std::string& shown = t.line.sent;
    EXPECT_EQ(c.prompts, Prompts(shown)) << c.name;
    const std::string last = "line " + std::to_string(c.page) + "\r\n";
    const std::string next = "line " + std::to_string(c.page + 1) + "\r\n";
    EXPECT_LT(shown.find(last), shown.find("ontinous")) << c.name;
    EXPECT_GT(shown.find(next), shown.find("ontinous")) << c.name;
    EXPECT_NE(std::string::npos, shown.find("line 60")) << c.name;
  }
  // At the console the status line takes the last two of its 25 rows.
  EXPECT_EQ(22, TestDoor().PageLines());
}

TEST_F(ShowFileTest, ContinuousAndNoAnswers) {
  Write("news", 60);
  {
    TestDoor t;
    t.MakeRemote(0);
    t.console.TypeAfterWait("c");
    t.door.ShowFile(P("news"), 0, 1, 0);
    EXPECT_EQ(1, Prompts(t.line.sent));
    EXPECT_NE(std::string::npos, t.line.sent.find("line 60\r\n"));
  }
  {
    TestDoor t;
    t.MakeRemote(0);
    t.console.TypeAfterWait("nk");
    t.door.ShowFile(P("news"), 0, 1, 1);
    EXPECT_EQ(std::string::npos, t.line.sent.find("line 25"));
    EXPECT_NE(std::string::npos, t.line.sent.find("ANY KEY"));
  }
}

TEST_F(ShowFileTest, BlankStopsAtTheEndOfTheLineUnlessNonStop) {
  Write("news", 10);
  {
    TestDoor t;
    t.MakeRemote(0);
    t.line.incoming = " ";
    t.door.ShowFile(P("news"), 0, 1, 0);
    EXPECT_NE(std::string::npos, t.line.sent.find("line 1\r\n"));
    EXPECT_EQ(std::string::npos, t.line.sent.find("line 2"));
  }
  {
    TestDoor t;
    t.MakeRemote(0);
    t.door.state.NonStop = 1;
    t.line.incoming = " ";
    t.door.ShowFile(P("news"), 0, 1, 0);
    EXPECT_NE(std::string::npos, t.line.sent.find("line 10"));
    EXPECT_EQ(" ", t.line.incoming) << "the key is left unread";
  }
}

// Keys typed ahead of a listing are the answers to the questions after it:
// the listing leaves them, in order, and takes only a key that stops it.
TEST_F(ShowFileTest, KeysTypedAheadAreLeftForTheNextPrompt) {
  Write("news", 10);
  struct {
    const char* name;
    const char* typed;
    bool whole;         // all ten lines shown
    const char* reply;  // what the prompt after the listing reads
  } cases[] = {
      {"an answer and Enter", "5\r", true, "5"},
      {"a blank first stops and is taken", " 7\r", false, "7"},
      {"a blank behind an answer is the answer's", "3 \r", true, "3 "},
      {"a cursor key before the answer is dropped", "\x1b[A42\r", true, "42"},
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.MakeRemote(0);
    t.line.incoming = c.typed;
    t.door.ShowFile(P("news"), 0, 0, 0);
    EXPECT_EQ(c.whole, t.line.sent.find("line 10") != std::string::npos)
        << c.name;
    EXPECT_EQ(c.reply, t.door.InputLine("? ", 12, InputMode())) << c.name;
  }
}

TEST_F(ShowFileTest, LocalStopKeys) {
  Write("news", 10);
  TestDoor t;
  t.console.TypeKey("\x18");
  t.door.ShowFile(P("news"), 0, 1, 0);
  EXPECT_EQ("line 1", t.Row(1));
  EXPECT_EQ("", t.Row(2));
}

TEST_F(ShowFileTest, AnsiVariantReplacesTheName) {
  Write("news", 1);
  {
    std::ofstream out(P("newsg"), std::ios::binary);
    out << "@X0Cfancy\r\n";
  }
  TestDoor t;
  t.door.state.Call.AnsiEnabled = 1;
  std::string name = P("NEWS");
  t.door.ShowFile(name, 1, 1, 0);
  EXPECT_EQ(P("NEWSG."), name);
  EXPECT_EQ("fancy", t.Row(1));

  t.door.state.Call.AnsiEnabled = 0;
  name = P("NEWS");
  t.door.ShowFile(name, 1, 1, 0);
  EXPECT_EQ(P("NEWS"), name);
}

TEST_F(ShowFileTest, MissingFileBeepsAndStillAsksForAKey) {
  TestDoor t;
  t.console.TypeAfterWait("k");
  t.door.ShowFile(P("nothere"), 0, 1, 1);
  EXPECT_EQ("File not found - Please report to sysop!", t.Row(1));
  EXPECT_EQ(1, t.console.bells());
  EXPECT_EQ(0u, t.console.pending_keys()) << "the press-any-key prompt ran";
}

}  // namespace
}  // namespace morv::door
