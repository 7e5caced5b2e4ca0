// The full-screen game display, the help screen, the US maps and the
// scoreboard.
#include "game/game_screen.h"

#include <algorithm>
#include <array>

#include "common/basic_number.h"
#include "common/score_file.h"
#include "common/text.h"
#include "game/dialogs.h"
#include "game/search_map.h"

namespace morv::game {
namespace {

// The frame keeps these places free for what the panel writes.
constexpr int kFigureColumn = 33;
constexpr int kFigureWidth = 7;  // a six-digit figure and its sign blank
constexpr int kOwnerWidth = 17;
constexpr int kMinCityNameWidth = 14;

// The widest city name of the game, so a long name leaves nothing behind.
int CityNameWidth(const GameState& s) {
  size_t width = kMinCityNameWidth;
  for (const CityListEntry& city : s.Cities.cities)
    width = std::max(width, city.CityName.size());
  return static_cast<int>(width);
}

std::string CurrentCityName(const GameState& s) {
  const int n = s.Player.CityNumber;
  return n >= 1 && n <= 34 ? s.Cities.CityName(n) : "";
}

void PrintAt(Game& game, int row, int column, std::string text, int colour) {
  game.door.MoveCursor(row, column);
  game.door.PrintText(text, 0, 0, colour);
}

constexpr std::array<const char*, 16> kHelpLines = {
    "A to assault a base.",
    "C to list cities you control.",
    "D to show the user documentation/instructions.",
    "H to hunt for equipment/enemies/troops.",
    "I to get your forces information.",
    "L to look at city map.",
    "N to look at the news file.",
    "P to set Platoon Strength.",
    "Q to quit back to BBS.",
    "R to show all players.",
    "S to search an X/Y coordinate.",
    "U to update this city's cache.",
    "V to view maps of the U.S.",
    "X to exit the current city.",
    "= to send a spy on a mission.",
    "? to get this menu!",
};

}  // namespace

void RedrawScreen(Game& game) {
  door::DoorState& d = game.door.state;
  if (d.Call.AnsiEnabled == 0) return;
  d.NonStop = 1;
  ShowGameFile(game, "morv", AnsiVariant::kYes, Paging::kOff, KeyAtEnd::kNo);
  DrawStatusPanel(game);
  ShowCityMap(game);
  d.NonStop = 0;
}

void DrawStatusPanel(Game& game) {
  if (game.door.state.Call.AnsiEnabled == 0) return;
  const GameState& s = game.state;
  for (int row = 10; row <= 14; ++row)
    PrintAt(game, row, kFigureColumn, std::string(kFigureWidth, ' '), 14);
  PrintAt(game, 14, 3, std::string(kOwnerWidth, ' '), 11);
  // An owner's name runs to 35 characters; the frame has room for 17.
  PrintAt(game, 14, 3, Trim(s.OwnerName).substr(0, kOwnerWidth), 11);
  PrintAt(game, 1, 4, std::string(CityNameWidth(s), ' '), 14);
  PrintAt(game, 1, 4, CurrentCityName(s), 14);
  const int32_t figures[] = {s.Player.Fuel, s.Player.Food, s.Player.Troops,
                             s.Player.Commandos, s.Player.Spies};
  for (int i = 0; i < 5; ++i)
    PrintAt(game, 10 + i, kFigureColumn,
            NumberText(static_cast<float>(figures[i])), 14);
}

void ShowHelp(Game& game) {
  game.door.ClearScreen();
  for (const char* line : kHelpLines) Say(game, line, 3);
  WaitForKey(game);
}

void ViewUsMaps(Game& game) {
  door::Door& door = game.door;
  door.ClearScreen();
  Say(game, "1. Western Map", 13);
  Say(game, "2. Eastern Map", 13);
  const double choice = LeadingNumber(door.InputLine(
      "Which do you wish to see", 12, door::InputMode().OneKey()));
  if (choice == 1)
    ShowGameFile(game, "west", AnsiVariant::kYes, Paging::kOff, KeyAtEnd::kYes);
  else if (choice == 2)
    ShowGameFile(game, "east", AnsiVariant::kYes, Paging::kOff, KeyAtEnd::kYes);
}

void ShowScoreboard(Game& game) {
  door::Door& door = game.door;
  GameState& s = game.state;
  door.ClearScreen();
  // The bulletin is made whole in memory and put in place at once, so the
  // BBS never shows it half written, and under the score file's lock, so it
  // always shows the last node's list.
  records::ScoreUpdate update = game.files.scores.Update(
      s.PlayerNumber, door.state.Call.Caller.UserName, s.ComputedScore,
      door.clock().Now().DateText(), s.ScoreboardPath);

  const std::array<std::string, 3> headings = ScoreboardHeadings();
  Say(game, headings[0], 12);
  Say(game, headings[1], 14);
  Say(game, headings[2], 13);
  // Names are the callers' own typing: shown as typed, never as codes.
  for (const ScoreRecord& record : update.sorted)
    door.PrintLiteral(ScoreLine(record), 1, 11);
  // The caller is told in a word; the sysop gets the file and the cause.
  std::string fault;
  if (!update.error.empty())
    fault = "The score file was not updated: " + update.error + " ";
  if (s.ScoreboardPath.empty() || !update.bulletin_error.empty())
    fault += "The scoreboard bulletin was not written: " +
             (s.ScoreboardPath.empty()
                  ? std::string("no file is named in ") + kConfigFile
                  : update.bulletin_error);
  if (!fault.empty()) {
    Say(game, "The scoreboard could not be written; the sysop has been told.",
        12);
    door.ReportFault(TrimRight(fault));
  }
  door.BlankLines(5);
  PressAnyKey(game);
  door.ClearScreen();
  if (s.Leaving != 1) RedrawScreen(game);
}

}  // namespace morv::game
