// The search map: rows, cells, saving and showing.
#include "game/search_map.h"

#include "common/text.h"
#include "game/records.h"

namespace morv::game {
namespace {

constexpr int kCellWidth = 5;
constexpr int kRowWidth = 10 * kCellWidth;

// The four corners, bases 1 to 4.
constexpr int kBaseCorners[4][2] = {{1, 1}, {10, 1}, {1, 10}, {10, 10}};

}  // namespace

void BuildMapRows(Game& game) {
  GameState& s = game.state;
  std::string map = PadRight(s.Player.SearchMap, kSearchMapWidth);
  for (int y = 0; y < 10; ++y)
    s.MapRows[y] = map.substr(y * kRowWidth, kRowWidth);
  // The marks of the post and the bases follow the city record: a mark
  // of a place another player has taken since becomes unknown again.
  auto mark = [&](int x, int y, bool held, const char* cell) {
    if (held)
      SetMapCell(game, x, y, cell);
    else if (MapCellAt(game, x, y) == cell)
      SetMapCell(game, x, y, kUnknownCell);
  };
  mark(s.City.CommPostX, s.City.CommPostY,
       s.City.CommPostHolder == s.PlayerNumber, kPostCell);
  for (int b = 0; b < 4; ++b)
    mark(kBaseCorners[b][0], kBaseCorners[b][1],
         s.City.BaseHolder[b] == s.PlayerNumber, kBaseCell);
}

std::string MapCellAt(const Game& game, int x, int y) {
  if (x < 1 || x > 10 || y < 1 || y > 10) return "";
  const std::string& row = game.state.MapRows[y - 1];
  const size_t at = static_cast<size_t>((x - 1) * kCellWidth);
  return row.size() >= at + kCellWidth ? row.substr(at, kCellWidth) : "";
}

void SetMapCell(Game& game, int x, int y, const std::string& cell) {
  if (x < 1 || x > 10 || y < 1 || y > 10) return;
  std::string& row = game.state.MapRows[y - 1];
  row = PadRight(row, kRowWidth);
  row.replace((x - 1) * kCellWidth, kCellWidth, PadRight(cell, kCellWidth));
  SaveSearchMap(game);
}

void SaveSearchMap(Game& game) {
  GameState& s = game.state;
  std::string map;
  for (const std::string& row : s.MapRows) map += row;
  s.Player.SearchMap = PadRight(map, kSearchMapWidth);
  SavePlayer(game);
}

void ShowCityMap(Game& game) {
  // The frame of the full-screen display numbers the rows and columns; the
  // listing numbers them itself, in the frame's colour.
  constexpr int kNumberColour = 8;
  const bool listing = game.door.state.Call.AnsiEnabled == 0;
  for (int y = 1; y <= 10; ++y) {
    game.door.MoveCursor(y + 1, 5);
    if (listing)
      game.door.PrintText((y < 10 ? " " : "") + std::to_string(y) + " ", 0, 0,
                          kNumberColour);
    game.door.PrintPlain(std::string(game.state.MapRows[y - 1]), 1);
  }
  if (listing) game.door.PrintText("Y/X1234567890", 0, 1, kNumberColour);
  // The listing takes its lines from index 1 on.
  if (listing)
    game.door.ShowTextLines({"", "Your location: X                Unknown: ?",
                             "           Cleared Sector: .              ",
                             "Communication Post: C     Captured Base: B"},
                            0, 3);
}

}  // namespace morv::game
