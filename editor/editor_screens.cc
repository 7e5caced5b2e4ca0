// Drawing the editor's screens.
#include "editor/editor_screens.h"

#include <string_view>

#include "common/basic_number.h"

namespace morv::editor {
namespace {

// Code page 437 box characters.
constexpr char kTopLeft = static_cast<char>(201);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kVertical = static_cast<char>(186);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kShade = static_cast<char>(177);

constexpr char kKerrowLine[] =
    "        Kerrow Presents:         Kerrow Presents:         Kerrow "
    "Presents:";
constexpr char kEditorLine[] =
    "     The Morvane Editor   The Morvane Editor   The Morvane Editor";
constexpr char kRule[] = "====================================";

// The box of the menu: columns 24 to 56, rows 7 to 13, the shadow one
// column to the right and one row below.
constexpr int kBoxLeft = 24, kBoxRight = 56, kBoxTop = 7, kBoxBottom = 13;
constexpr int kBoxInside = kBoxRight - kBoxLeft - 1;  // 31
constexpr int kMenuWidth = kBoxRight - kBoxLeft + 1;  // 33

// Right-hand entries of the city list start here.
constexpr int kRightColumn = 29;
// Where the player screen tells that the player is playing now, on the
// row of his number.
constexpr int kPlayingColumn = 30;

void PrintAt(platform::ScreenWriter& screen, int row, int column,
             std::string_view text) {
  screen.Locate(row, column);
  screen.Print(text);
}

std::string Centred(std::string_view text, int width) {
  const int room = width - static_cast<int>(text.size());
  const int before = room > 0 ? room / 2 : 0;
  std::string out(static_cast<size_t>(before), ' ');
  out += text;
  if (static_cast<int>(out.size()) < width) out.resize(width, ' ');
  return out;
}

// The label in colour 10 and its value in colour 14, one line.
void Field(platform::ScreenWriter& screen, std::string_view label,
           std::string_view value) {
  screen.Color(10, 0);
  screen.Print(label);
  screen.Color(14, 0);
  screen.PrintLine(value);
}

// The title at `column` of row 1, and the record's first line in colour 1.
void Heading(platform::ScreenWriter& screen, int column, std::string_view title,
             std::string_view first_line) {
  screen.Color(13, 0);
  screen.Cls();
  screen.PrintLine(std::string(column - 1, ' ') + std::string(title));
  screen.Color(1, 0);
  screen.PrintLine();
  screen.PrintLine();
  screen.PrintLine(first_line);
  screen.Color(12, 0);
  screen.PrintLine(kRule);
}

// `extra` is the editor's own line of keys, after the paging keys.
void Footer(platform::ScreenWriter& screen, std::string_view extra) {
  screen.Color(12, 0);
  screen.PrintLine(kRule);
  screen.Color(9, 0);
  screen.PrintLine("Hit the letter of the one to change");
  screen.Color(15, 0);
  screen.PrintLine("Press '+' for the next user");
  screen.PrintLine("Press '-' for the previous user");
  screen.PrintLine("Press 'J' to jump to a number");
  if (!extra.empty()) screen.PrintLine(extra);
  screen.Color(21, 0);
  screen.PrintLine("Hit any other KEY to return");
}

}  // namespace

std::string NumberForm(int32_t value) {
  return (value < 0 ? "" : " ") + DecimalText(value) + " ";
}

std::string OwnerText(int32_t owner) {
  if (owner == kInvaders) return "Invaders";
  if (owner == kNoOne) return "No One!";
  if (owner >= 1 && owner < kNoOne) return "Player #" + NumberForm(owner);
  return "Unknown #" + NumberForm(owner);
}

std::string CityNameText(const CityList& cities, int32_t number) {
  if (number < 1 || number > kCityCount)
    return "No such city #" + NumberForm(number);
  return cities.CityName(number);
}

void DrawMainMenu(platform::ScreenWriter& screen) {
  screen.Color(10, 3);
  screen.Cls();
  screen.Locate(1, 1);
  screen.Color(11, 3);
  screen.PrintLine();
  screen.PrintLine();
  for (int pair = 0; pair < 11; ++pair) {
    screen.PrintLine(kKerrowLine);
    screen.PrintLine(kEditorLine);
  }

  screen.Color(14, 1);
  PrintAt(screen, 8, kBoxLeft, Centred("The Morvane - Editor", kMenuWidth));
  PrintAt(screen, 9, kBoxLeft, "  =============================  ");
  screen.Color(13, 1);
  PrintAt(screen, 10, kBoxLeft, "       1.    User editor         ");
  PrintAt(screen, 11, kBoxLeft, "       2.    City Editor         ");
  PrintAt(screen, 12, kBoxLeft, "       Q.    To QUIT             ");

  const std::string rule(kBoxInside, kHorizontal);
  const std::string shade(1, kShade);
  screen.Color(12, 1);
  PrintAt(screen, kBoxTop, kBoxLeft, kTopLeft + rule + kTopRight);
  for (int row = kBoxTop + 1; row < kBoxBottom; ++row) {
    screen.Color(12, 1);
    PrintAt(screen, row, kBoxLeft, std::string(1, kVertical));
    PrintAt(screen, row, kBoxRight, std::string(1, kVertical));
    screen.Color(8, 3);
    screen.Print(shade);
  }
  screen.Color(12, 1);
  PrintAt(screen, kBoxBottom, kBoxLeft, kBottomLeft + rule + kBottomRight);
  screen.Color(8, 3);
  screen.Print(shade);
  PrintAt(screen, kBoxBottom + 1, kBoxLeft + 3,
          std::string(kBoxInside, kShade));
}

void DrawPlayerScreen(platform::ScreenWriter& screen, int number,
                      const PlayerRecord& player, const CityList& cities,
                      int playing_node) {
  Heading(screen, 28, "The Morvane - Player Editor",
          "User Number:     " + NumberForm(number));
  if (playing_node >= 0) {
    const int row = screen.row();
    const int column = screen.column();
    screen.Color(12, 0);
    PrintAt(screen, 4, kPlayingColumn,
            playing_node > 0 ? "Playing now on node" + NumberForm(playing_node)
                             : std::string("Playing now"));
    screen.Locate(row, column);
  }
  Field(screen, "A. User Name:     ", player.Name);
  Field(screen, "B. Troops:       ", NumberForm(player.Troops));
  Field(screen, "C. Commandos:    ", NumberForm(player.Commandos));
  Field(screen, "D. Location:      ", CityNameText(cities, player.CityNumber));
  Field(screen, "E. Food:         ", NumberForm(player.Food));
  Field(screen, "F. Fuel:         ", NumberForm(player.Fuel));
  Field(screen, "G. Spies:        ", NumberForm(player.Spies));
  Footer(screen,
         "Press 'X' to free this slot, 'R' to bring back a killed "
         "player");
}

void DrawCityScreen(platform::ScreenWriter& screen, int number,
                    const CityRecord& city, const CityList& cities) {
  Heading(screen, 30, "The Morvane - City Editor",
          "City:                 " + CityNameText(cities, number));
  Field(screen, "A. Controlled By:     ", OwnerText(city.Owner));
  Field(screen, "B. CommPost X:       ", NumberForm(city.CommPostX));
  Field(screen, "C. CommPost Y:       ", NumberForm(city.CommPostY));
  Field(screen, "D. Base 1:           ", NumberForm(city.BaseTroops[0]));
  Field(screen, "   Base 2:           ", NumberForm(city.BaseTroops[1]));
  Field(screen, "   Base 3:           ", NumberForm(city.BaseTroops[2]));
  Field(screen, "   Base 4:           ", NumberForm(city.BaseTroops[3]));
  Field(screen, "E. Stored Food:      ", NumberForm(city.CacheFood));
  Field(screen, "F. Stored Fuel:      ", NumberForm(city.CacheFuel));
  Footer(screen, "");
}

void DrawLocationScreen(platform::ScreenWriter& screen,
                        const PlayerRecord& player, const CityList& cities) {
  screen.Cls();
  screen.Color(1, 0);
  screen.PrintLine("Location Editor");
  screen.Color(4, 0);
  for (int k = 1; k <= kCityCount; ++k) {
    // Numbers of one digit get a blank more, so that every name of a
    // column starts in the same place.
    const std::string entry =
        (k < 10 ? " " : "") + NumberForm(k) + cities.CityName(k);
    if (k % 2 == 0) {
      screen.PrintLine(entry);
      continue;
    }
    screen.Print(entry);
    // Every right-hand entry starts in the same column; a left-hand name
    // too long for that keeps one blank before the next.
    const int gap = kRightColumn - screen.column();
    screen.Print(std::string(gap > 0 ? gap : 1, ' '));
  }
  screen.Color(10, 0);
  screen.PrintLine("Old city:" + NumberForm(player.CityNumber));
}

}  // namespace morv::editor
