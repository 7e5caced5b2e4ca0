// The coordinate search of a sector and the capture of the Communication Post.
#include "game/search.h"

#include <optional>

#include "common/basic_number.h"
#include "common/city_record.h"
#include "common/text.h"
#include "game/battle.h"
#include "game/dialogs.h"
#include "game/game_screen.h"
#include "game/hunt.h"
#include "game/records.h"
#include "game/search_map.h"

namespace morv::game {
namespace {

// One coordinate: nothing when the reply is empty or names no column or
// row from 1 to 10. The value is rounded first, so that every test and the
// cell marked agree.
std::optional<int> AskCoordinate(Game& game, const std::string& prompt) {
  std::string reply = AskLine(game, prompt, 0, 12);
  if (Trim(reply).empty()) return std::nullopt;
  int value = RoundHalfEven(LeadingNumber(reply));
  if (value == 0) value = 10;
  if (value < 1 || value > 10) return std::nullopt;
  return value;
}

bool IsCorner(int x, int y) {
  return (x == 1 || x == 10) && (y == 1 || y == 10);
}

}  // namespace

void SearchCoordinate(Game& game) {
  GameState& s = game.state;
  for (;;) {
    if (s.CommandosSent < 1 || s.TroopsSent < 1) return;
    if (ForcesExceedArmy(game)) return;
    ClearMessageArea(game);
    std::optional<int> x =
        AskCoordinate(game, "Input the target's X-COORDINATE: ");
    if (!x) continue;
    game.door.MoveCursor(18, 2);
    std::optional<int> y =
        AskCoordinate(game, "Input the target's Y-COORDINATE: ");
    if (!y) continue;
    s.MapX = *x;
    s.MapY = *y;
    break;
  }
  if (s.MapX == 5 && s.MapY == 5) {
    ClearMessageArea(game);
    Say(game, "You already know where you are!", 11);
    WaitForKey(game);
    return;
  }
  if (IsCorner(s.MapX, s.MapY)) {
    ClearMessageArea(game);
    Say(game, "You know there's a base there, I hope you control it!", 11);
    WaitForKey(game);
    return;
  }
  if (s.MapX == s.City.CommPostX && s.MapY == s.City.CommPostY) {
    CapturePost(game);
    return;
  }
  // The patrol is bound to set out (its forces were checked above), and the
  // sector is searched whatever it meets: the mark is written first, so
  // that a call ending at any of the patrol's waits leaves it searched.
  s.MapCell = kClearedCell;
  SetMapCell(game, s.MapX, s.MapY, kClearedCell);
  Hunt(game);
  game.door.MoveCursor(s.MapY + 1, 5);
  if (game.door.state.Call.AnsiEnabled == 1)
    game.door.PrintPlain(s.MapRows[s.MapY - 1], 1);
}

void CapturePost(Game& game) {
  GameState& s = game.state;
  if (s.City.CommPostHolder == s.PlayerNumber) {
    ClearMessageArea(game);
    Say(game, "You have already taken the communications post!", 15);
    WaitForKey(game);
    return;
  }
  // The post is recorded before anything is announced: a call that ends
  // during the tune or the key waits leaves the post taken, not false news.
  s.MapCell = kPostCell;
  s.City.CommPostHolder = s.PlayerNumber;
  SaveCurrentCity(game);
  // An owner without the post could never search or assault his city
  // again to win it back: the city is no one's, as when a base falls. The
  // owner is read from the record as saved, so that a claim another node
  // made since this one read the city is seen.
  if (s.City.Owner != s.PlayerNumber && s.City.Owner >= 1 &&
      s.City.Owner <= kPlayerCount) {
    s.City.Owner = kNoOne;
    s.OwnerName = "No One!";
    SaveCurrentCity(game);
  }
  SetMapCell(game, s.MapX, s.MapY, kPostCell);

  std::string name = game.door.DoorCommand("rtrim", s.Player.Name);
  AppendNews(game, name + " has found and taken a city's Communications Post!");
  game.door.PlayMusic("L16CL8EFL2GL16CL8EFL2GL16CL8EFL4GECED", s.MusicOn);
  ShowGameFile(game, "comtake", AnsiVariant::kYes, Paging::kOff,
               KeyAtEnd::kYes);
  game.door.ClearScreen();
  if (game.door.state.Call.AnsiEnabled == 1) {
    Say(game, "You find the Communication Post and take it out!", 14);
    WaitForKey(game);
  }
  RedrawScreen(game);
}

}  // namespace morv::game
