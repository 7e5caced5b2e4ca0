// The full-screen display's panel, the help screen, the US maps and the
// scoreboard with its two files.
#include "game/game_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/score_file.h"
#include "common/text.h"
#include "game/city_cache.h"
#include "game/login.h"
#include "game/records.h"
#include "game/run_game.h"
#include "game/search_map.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class GameScreenTest : public GameTest {
 protected:
  GameScreenTest() {
    LogIn("ANN");  // slot 1, in city 2, Portland
    t_.door.state.Call.AnsiEnabled = 1;
  }
  std::string TextAt(int row, int column, int length) {
    return PadRight(t_.Row(row), 80).substr(column - 1, length);
  }
  // Ends the wait at a key prompt: nothing is typed, so the keyboard limit
  // ends the visit and the screen stays as the prompt found it.
  template <typename F>
  void RunUntilKeyWait(F f) {
    try {
      f();
    } catch (const door::ProgramEnd&) {
    } catch (const door::RunError&) {
    }
  }
};

TEST_F(GameScreenTest, PanelPlacesAndColours) {
  game_.state.Player.Fuel = 25;
  game_.state.Player.Food = 50;
  game_.state.Player.Troops = 100;
  game_.state.Player.Commandos = 7;
  game_.state.Player.Spies = -2;
  game_.state.OwnerName = "  Invaders ";
  DrawStatusPanel(game_);
  EXPECT_EQ("Portland", TextAt(1, 4, 8));
  EXPECT_EQ(0x0E, t_.Attr(1, 4));
  const char* figures[] = {" 25", " 50", " 100", " 7", "-2"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(PadRight(figures[i], 7), TextAt(10 + i, 33, 7))
        << "row " << 10 + i;
    EXPECT_EQ(0x0E, t_.Attr(10 + i, 34));
  }
  EXPECT_EQ("Invaders", TextAt(14, 3, 8));
  EXPECT_EQ(0x0B, t_.Attr(14, 3));
}

// Another node took the post and two bases of the city ANN owned: before
// the next prompt the panel names the new owner, the map loses those
// marks (in the record too), and U refuses before its first question.
TEST_F(GameScreenTest, CityChangedByAnotherNodeIsShownBeforeThePrompt) {
  CityRecord held = GetCity(2);
  held.Owner = 1;
  held.CommPostHolder = 1;
  held.BaseHolder = {1, 1, 1, 1};
  PutCity(2, held);
  LoadCurrentCity(game_);
  ResetSearchMap(game_);
  BuildMapRows(game_);
  RedrawScreen(game_);
  ASSERT_EQ("ANN", TextAt(14, 3, 3));
  ASSERT_EQ("B", TextAt(2, 5, 1));
  ASSERT_EQ("C", TextAt(8, 7, 1));  // the post at (3, 7)

  CityRecord taken = held;
  taken.Owner = kNoOne;
  taken.CommPostHolder = 5;
  taken.BaseHolder = {5, 1, 5, 1};
  PutCity(2, taken);
  TakeInCurrentCity(game_);
  EXPECT_EQ(taken, game_.state.City);
  EXPECT_EQ("No one!", TextAt(14, 3, 7));
  EXPECT_EQ("         ", TextAt(14, 10, 9)) << "nothing of the old name";
  struct Mark {
    int x, y;
    const char* shown;
  } marks[] = {
      {1, 1, "?"}, {10, 1, "B"}, {1, 10, "?"}, {10, 10, "B"}, {3, 7, "?"}};
  const std::string saved = GetPlayer(1).SearchMap;
  for (const Mark& m : marks) {
    EXPECT_EQ(m.shown, TextAt(m.y + 1, m.x + 4, 1)) << m.x << "," << m.y;
    const size_t at = static_cast<size_t>(((m.y - 1) * 10 + m.x - 1) * 5);
    EXPECT_EQ(m.shown, saved.substr(at + 4, 1)) << m.x << "," << m.y;
  }

  // U on a copy as stale as before: the file's owner decides.
  game_.state.City = held;
  game_.state.CityBase = held;
  t_.console.Type("k");
  CacheMenu(game_);
  EXPECT_EQ(" You have to control this city first!", t_.Row(17));
  EXPECT_EQ(0u, t_.console.pending_keys()) << "the key wait, no question";
}

TEST_F(GameScreenTest, RedrawnPanelLeavesNothingOfTheOldFigures) {
  game_.state.Player.Fuel = 123456;
  game_.state.Player.CityNumber = 11;  // Colorado Springs, the longest name
  game_.state.OwnerName = std::string(35, 'W');
  DrawStatusPanel(game_);
  EXPECT_EQ(" 123456", TextAt(10, 33, 7));
  EXPECT_EQ("Colorado Springs", TextAt(1, 4, 16));
  EXPECT_EQ(std::string(17, 'W') + "  ", TextAt(14, 3, 19))
      << "an owner's name is cut to the frame's room";

  game_.state.Player.Fuel = 3;
  game_.state.Player.CityNumber = 2;
  game_.state.OwnerName = "No one!";
  DrawStatusPanel(game_);
  EXPECT_EQ(" 3     ", TextAt(10, 33, 7));
  EXPECT_EQ(PadRight("Portland", 16), TextAt(1, 4, 16));
  EXPECT_EQ(PadRight("No one!", 17), TextAt(14, 3, 17));
}

TEST_F(GameScreenTest, NothingWithoutAnsi) {
  t_.door.state.Call.AnsiEnabled = 0;
  dir_.CopyDataFile("morv");
  RedrawScreen(game_);
  DrawStatusPanel(game_);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ("", t_.Row(row)) << row;
}

TEST_F(GameScreenTest, RedrawShowsFramePanelAndMap) {
  dir_.CopyDataFile("MORVG");
  game_.state.OwnerName = "Invaders";
  ResetSearchMap(game_);
  BuildMapRows(game_);
  RedrawScreen(game_);
  EXPECT_EQ(0, t_.door.state.NonStop);
  EXPECT_EQ("Portland", TextAt(1, 4, 8));
  EXPECT_EQ("??????????", TextAt(2, 5, 10));
  EXPECT_EQ("????X?????", TextAt(6, 5, 10));
  EXPECT_EQ(0x09, t_.Attr(6, 9));
  EXPECT_EQ(0x07, t_.Attr(6, 10));
  EXPECT_EQ(" 25", TextAt(10, 33, 3));
  EXPECT_EQ("Invaders", TextAt(14, 3, 8));
  EXPECT_EQ("Fuel:", TextAt(10, 28, 5)) << "the frame's label";
}

TEST_F(GameScreenTest, MissingFrameShowsTheDoorsTextAndGoesOn) {
  ResetSearchMap(game_);
  BuildMapRows(game_);
  RedrawScreen(game_);
  const std::string text = "File not found - Please report to sysop!";
  EXPECT_EQ("Fil" + PadRight("Portland", 16) + text.substr(19), t_.Row(1))
      << "the panel is drawn over the door's text";
  EXPECT_EQ("????X?????", TextAt(6, 5, 10));
}

TEST_F(GameScreenTest, HelpLinesInCyanThenTheKeyPrompt) {
  t_.console.TypeAfterWait("k");
  ShowHelp(game_);
  EXPECT_EQ("A to assault a base.", t_.Row(1));
  EXPECT_EQ("P to set Platoon Strength.", t_.Row(8));
  EXPECT_EQ("? to get this menu!", t_.Row(16));
  for (int row = 1; row <= 16; ++row) EXPECT_EQ(0x03, t_.Attr(row, 1)) << row;
  EXPECT_EQ("             Hit any <KEY> to continue...", TextAt(20, 2, 41));
  EXPECT_EQ(0u, t_.console.pending_keys());
}

TEST_F(GameScreenTest, UsMapsByNumberAnyOtherKeyReturns) {
  dir_.CopyDataFile("WESTG");
  dir_.CopyDataFile("EASTG");
  struct Case {
    const char* key;
    const char* shows;  // a name on the map, or "" for none
  } cases[] = {{"1", "Seattle"}, {"2", "Boston"}, {"3", ""}, {"w", ""}};
  for (const Case& c : cases) {
    t_.console.TypeAfterWait(c.key);
    if (*c.shows) t_.console.TypeAfterWait(" ");  // the map's key prompt
    ViewUsMaps(game_);
    EXPECT_EQ(0u, t_.console.pending_keys()) << c.key;
    std::string screen;
    for (int row = 1; row <= 23; ++row) screen += t_.Row(row) + "\n";
    if (*c.shows) {
      EXPECT_NE(std::string::npos, screen.find(c.shows)) << c.key << "\n"
                                                         << screen;
    } else {
      EXPECT_EQ("1. Western Map", t_.Row(1)) << c.key;
      EXPECT_EQ(0x0D, t_.Attr(2, 1));
      EXPECT_EQ("Which do you wish to see" + std::string(c.key), t_.Row(3))
          << c.key;
      EXPECT_EQ(0x0C, t_.Attr(3, 1));
    }
  }
}

TEST_F(GameScreenTest, ScoreboardScreenFilesAndOrder) {
  t_.clock.Set(2024, 3, 1, 12, 0, 0);
  dir_.Write(kScoreFile, FormatScoreFile({{"OLD", 900, "02-20-2024"},
                                          {"BOB", 300, "02-21-2024"},
                                          {"ann", 10, "02-29-2024"},
                                          {"CAROL", 155, "03-01-2024"}}));
  game_.state.ScoreboardPath = "bulletin.txt";
  game_.state.ComputedScore = 155;
  game_.state.Leaving = 1;
  RunUntilKeyWait([&] { ShowScoreboard(game_); });

  const std::array<std::string, 3> h = ScoreboardHeadings();
  const std::string bob = ScoreLine({PadRight("BOB", 25), 300, ""});
  const std::string ann = ScoreLine({PadRight("ANN", 25), 155, ""});
  const std::string carol = ScoreLine({PadRight("CAROL", 25), 155, ""});
  EXPECT_EQ(h[0], t_.Row(1));
  EXPECT_EQ(0x0C, t_.Attr(1, 33));
  EXPECT_EQ(h[1], t_.Row(2));
  EXPECT_EQ(0x0E, t_.Attr(2, 21));
  EXPECT_EQ(h[2], t_.Row(3));
  EXPECT_EQ(0x0D, t_.Attr(3, 22));
  EXPECT_EQ(bob, t_.Row(4));
  EXPECT_EQ(ann, t_.Row(5)) << "equal scores in file order";
  EXPECT_EQ(carol, t_.Row(6));
  EXPECT_EQ(0x0B, t_.Attr(4, 22));
  EXPECT_EQ("", t_.Row(7));
  EXPECT_NE(std::string::npos, t_.Row(12).find("Press [ANY KEY] to continue:"))
      << t_.Row(12);

  EXPECT_EQ(h[0] + "\r\n" + h[1] + "\r\n" + h[2] + "\r\n" + bob + "\r\n" + ann +
                "\r\n" + carol + "\r\n",
            ReadText("bulletin.txt"));
  EXPECT_EQ(FormatScoreFile({{"BOB", 300, "02-21-2024"},
                             {"ANN", 155, "03-01-2024"},
                             {"CAROL", 155, "03-01-2024"}}),
            ReadText(kScoreFile))
      << "the record ten days old is gone; the caller's is found whatever the "
         "case";
}

TEST_F(GameScreenTest, ScoreboardRedrawsUnlessTheVisitEnds) {
  dir_.CopyDataFile("MORVG");
  game_.state.ScoreboardPath = "bulletin.txt";
  t_.console.TypeAfterWait(" ");
  ShowScoreboard(game_);
  EXPECT_EQ("Portland", TextAt(1, 4, 8));

  game_.state.Leaving = 1;
  t_.console.TypeAfterWait(" ");
  ShowScoreboard(game_);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ("", t_.Row(row)) << row;
  EXPECT_EQ(1u, ParseScoreFile(ReadText(kScoreFile)).size())
      << "one record per player";
}

TEST_F(GameScreenTest, UnwritableBulletinIsReportedAndTheScoresStillKept) {
  std::filesystem::create_directory(PathOf("bulletins"));
  game_.state.ScoreboardPath = "bulletins";
  game_.state.ComputedScore = 42;
  game_.state.Leaving = 1;
  t_.door.log().SetPath(PathOf("morv.log"));
  RunUntilKeyWait([&] { ShowScoreboard(game_); });
  EXPECT_EQ(ScoreLine({PadRight("ANN", 25), 42, ""}), t_.Row(4));
  // The caller is told without the server's paths; the log has them.
  EXPECT_EQ("The scoreboard could not be written; the sysop has been told.",
            Trim(t_.Row(5)));
  EXPECT_EQ(0x0C, t_.Attr(5, 1));
  EXPECT_NE(
      std::string::npos,
      ReadText("morv.log")
          .find("error: The scoreboard bulletin was not written: bulletins"))
      << ReadText("morv.log");
  ASSERT_EQ(1u, ParseScoreFile(ReadText(kScoreFile)).size());
  EXPECT_EQ(42, ParseScoreFile(ReadText(kScoreFile))[0].Score);
}

// What a remote ANSI caller is sent, byte for byte, from the first command
// prompt to the next: the help and, after its key, the full-screen display
// (the frame, the panel, the map with its marks and the prompt); or the
// news's first page, its question and the display after it. Each golden
// file holds the bytes of one such step.
TEST_F(GameScreenTest, RemoteCallerGetsTheSameBytesForEachScreen) {
  dir_.CopyDataFile("MORVG");
  std::string news;
  for (int i = 0; i < 30; ++i)
    news += "At 12:00:00 PLAYER " + std::to_string(i) +
            " logged into the game...\r\n";
  WriteText(kNewsFile, news);
  game_.state.OwnerName = "Invaders";
  game_.state.Player.Troops = 1234;
  game_.state.Player.Spies = -3;
  ResetSearchMap(game_);
  BuildMapRows(game_);
  SetMapCell(game_, 2, 1, kClearedCell);
  SetMapCell(game_, 10, 10, kBaseCell);
  SetMapCell(game_, 3, 7, kPostCell);
  struct Case {
    const char* keys;    // typed at the prompt and after
    const char* golden;  // the file of the bytes, from the first key's answer
    const char* prompt;  // the end of the prompt the step ends at
  } cases[] = {
      {"? ", "redraw_after_help.ans", "]: <?>"},
      {"NN ", "news_page_and_redraw.ans", "]: <N>"},
  };
  for (const Case& c : cases) {
    t_.MakeRemote(1);
    t_.line.incoming = c.keys;
    RunUntilKeyWait([&] {
      CommandPass(game_);
      CommandPass(game_);
    });
    std::string& sent = t_.line.sent;
    // From the first key's answer: the help's clear, or the news's.
    const size_t first = sent.find("]: <");
    ASSERT_NE(std::string::npos, first) << c.golden;
    const size_t end = sent.find(c.prompt, first + 4);
    ASSERT_NE(std::string::npos, end) << c.golden;
    const std::string step =
        sent.substr(first + 6, end + std::strlen(c.prompt) - first - 6);
    const std::filesystem::path golden =
        std::filesystem::path(__FILE__).parent_path() / "testdata" / c.golden;
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(want.str(), step) << c.golden;
    sent.clear();
  }
}

}  // namespace
}  // namespace morv::game
