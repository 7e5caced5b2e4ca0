// The search map's cells: where a sector's cell lies in the record and in
// the rows shown, the marks of the post and bases held, and the L command.
#include "game/search_map.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "game/login.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class SearchMapTest : public GameTest {
 protected:
  SearchMapTest() {
    LogIn("ANN");  // slot 1, city 2
    ResetSearchMap(game_);
    BuildMapRows(game_);
  }
  // The cell of sector (x, y) in a 500-character map.
  static std::string Cell(const std::string& map, int x, int y) {
    return map.substr(((y - 1) * 10 + (x - 1)) * 5, 5);
  }
};

TEST_F(SearchMapTest, SectorsMapToTheirCellsInRecordAndRows) {
  struct Case {
    int x, y;
  } cases[] = {{1, 1}, {10, 1}, {1, 10}, {10, 10}, {3, 7}, {7, 3}};
  for (const Case& c : cases) {
    SetMapCell(game_, c.x, c.y, kClearedCell);
    const std::string saved = GetPlayer(1).SearchMap;
    EXPECT_EQ(kClearedCell, Cell(saved, c.x, c.y)) << c.x << "," << c.y;
    EXPECT_EQ(kClearedCell,
              game_.state.MapRows[c.y - 1].substr((c.x - 1) * 5, 5));
  }
  // Everything else is as the fresh map had it.
  std::string map = GetPlayer(1).SearchMap;
  int cleared = 0, unknown = 0;
  for (int cell = 0; cell < 100; ++cell) {
    const std::string text = map.substr(cell * 5, 5);
    cleared += text == kClearedCell;
    unknown += text == kUnknownCell;
  }
  EXPECT_EQ(6, cleared);
  EXPECT_EQ(93, unknown);
  EXPECT_EQ(kLocationCell, Cell(map, 5, 5));
}

TEST_F(SearchMapTest, OffTheGridChangesNothing) {
  const std::string before = GetPlayer(1).SearchMap;
  const auto rows = game_.state.MapRows;
  for (auto [x, y] : {std::pair{0, 5}, {11, 5}, {5, 0}, {5, 11}, {-1, -1}})
    SetMapCell(game_, x, y, kClearedCell);
  EXPECT_EQ(before, GetPlayer(1).SearchMap);
  EXPECT_EQ(rows, game_.state.MapRows);
}

TEST_F(SearchMapTest, MarkingACellSavesThePlayersFigures) {
  game_.state.Player.Food = 7;
  SetMapCell(game_, 2, 2, kClearedCell);
  EXPECT_EQ(7, GetPlayer(1).Food);
}

TEST_F(SearchMapTest, RowsBuiltFromTheRecordWithThePostAndBasesHeld) {
  CityRecord city = GetCity(2);
  city.CommPostHolder = 1;
  city.CommPostX = 8;
  city.CommPostY = 4;
  city.BaseHolder = {1, 0, 3, 1};  // north-west and south-east are his
  PutCity(2, city);
  game_.state.City = city;
  game_.state.MapRows = {};
  BuildMapRows(game_);
  const std::string saved = GetPlayer(1).SearchMap;
  EXPECT_EQ(kPostCell, Cell(saved, 8, 4));
  EXPECT_EQ(kBaseCell, Cell(saved, 1, 1));
  EXPECT_EQ(kUnknownCell, Cell(saved, 10, 1));
  EXPECT_EQ(kUnknownCell, Cell(saved, 1, 10));
  EXPECT_EQ(kBaseCell, Cell(saved, 10, 10));
  std::string joined;
  for (const std::string& row : game_.state.MapRows) {
    EXPECT_EQ(50u, row.size());
    joined += row;
  }
  EXPECT_EQ(saved, joined);
}

TEST_F(SearchMapTest, LineModeShowsRowsAndLegend) {
  t_.door.state.Call.AnsiEnabled = 0;
  t_.door.ClearScreen();
  ShowCityMap(game_);
  // Numbered like the frame of the full-screen display.
  for (int row = 1; row <= 10; ++row) {
    const std::string number = row < 10 ? " " + std::to_string(row) : "10";
    EXPECT_EQ(number + (row == 5 ? " ????X?????" : " ??????????"), t_.Row(row))
        << row;
  }
  EXPECT_EQ(0x08, t_.Attr(1, 2));
  EXPECT_EQ("Y/X1234567890", t_.Row(11));
  EXPECT_EQ(0x08, t_.Attr(11, 1));
  EXPECT_EQ("Your location: X                Unknown: ?", t_.Row(12));
  EXPECT_EQ("           Cleared Sector: .", t_.Row(13));
  EXPECT_EQ("Communication Post: C     Captured Base: B", t_.Row(14));
}

TEST_F(SearchMapTest, FullScreenMapStandsAtRowsTwoToElevenFromColumnFive) {
  t_.door.state.Call.AnsiEnabled = 1;
  SetMapCell(game_, 10, 10, kBaseCell);
  t_.door.ClearScreen();
  ShowCityMap(game_);
  EXPECT_EQ("    ??????????", t_.Row(2));
  EXPECT_EQ("    ????X?????", t_.Row(6));
  EXPECT_EQ("    ?????????B", t_.Row(11));
  EXPECT_EQ(0x09, t_.Attr(6, 9));
  EXPECT_EQ(0x07, t_.Attr(6, 10));
  EXPECT_EQ(0x0A, t_.Attr(11, 14));
  EXPECT_EQ("", t_.Row(12)) << "no legend: the frame has it";
}

}  // namespace
}  // namespace morv::game
