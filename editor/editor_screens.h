// The editor's screens: the main menu with its box and shadow over the
// title pattern, the player and city records with their fields, and the
// list of cities for a player's location.
#ifndef MORV_EDITOR_EDITOR_SCREENS_H_
#define MORV_EDITOR_EDITOR_SCREENS_H_

#include <cstdint>
#include <string>

#include "common/city_list.h"
#include "common/city_record.h"
#include "common/player_record.h"
#include "platform/screen_writer.h"

namespace morv::editor {

// A whole number as the screens print it: a blank (or the minus sign)
// before the digits and a blank after them.
std::string NumberForm(int32_t value);

// "Invaders", "No One!", or "Player #" and the number.
std::string OwnerText(int32_t owner);

// The name of city `number`, or a note that the number names no city.
std::string CityNameText(const CityList& cities, int32_t number);

// Each screen is drawn from a clear page and leaves the cursor at the
// start of the line below it, where the editor asks its questions.
void DrawMainMenu(platform::ScreenWriter& screen);
// `playing_node` is the node that plays the slot now (0 when it is not
// known), or -1 when nobody plays it.
void DrawPlayerScreen(platform::ScreenWriter& screen, int number,
                      const PlayerRecord& player, const CityList& cities,
                      int playing_node = -1);
void DrawCityScreen(platform::ScreenWriter& screen, int number,
                    const CityRecord& city, const CityList& cities);
// Up to and with the "Old city:" line; the page is cleared in the colours
// the writer holds.
void DrawLocationScreen(platform::ScreenWriter& screen,
                        const PlayerRecord& player, const CityList& cities);

}  // namespace morv::editor

#endif  // MORV_EDITOR_EDITOR_SCREENS_H_
