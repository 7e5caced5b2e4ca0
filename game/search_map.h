// The search map of the current city: its rows as shown, the cells the
// player marks, and the L command. A cell is five characters: an "@X"
// colour code and a symbol (? unknown, X the player, . cleared,
// C the post taken, B a base taken).
#ifndef MORV_GAME_SEARCH_MAP_H_
#define MORV_GAME_SEARCH_MAP_H_

#include <string>

#include "game/game.h"

namespace morv::game {

inline constexpr char kUnknownCell[] = "@X07?";
inline constexpr char kLocationCell[] = "@X09X";
inline constexpr char kClearedCell[] = "@X0C.";
inline constexpr char kPostCell[] = "@X0EC";
inline constexpr char kBaseCell[] = "@X0AB";

// MapRows from the player's search map, plus the marks of the post and
// the bases he holds in the current city; a mark of one he no longer holds
// is unknown again (each changed mark saves the player).
void BuildMapRows(Game& game);
// Cell (x, y) of MapRows; "" outside the grid.
std::string MapCellAt(const Game& game, int x, int y);
// Cell (x, y) of MapRows becomes `cell`, and the map is saved. A cell
// outside the grid changes nothing.
void SetMapCell(Game& game, int x, int y, const std::string& cell);
// MapRows back into the player's record, and the record saved.
void SaveSearchMap(Game& game);
// The L command: the ten rows at rows 2-11 from column 5, and in line
// mode the legend below them.
void ShowCityMap(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_SEARCH_MAP_H_
