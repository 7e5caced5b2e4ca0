// The sysop's changes to the fields of a player or city record, from the
// typed reply to the new field value. Each edit either changes its field
// (two for a move to another city) and returns true, or refuses the reply
// and leaves the record exactly as it was.
#ifndef MORV_EDITOR_RECORD_EDITS_H_
#define MORV_EDITOR_RECORD_EDITS_H_

#include <optional>
#include <string>
#include <string_view>

#include "common/city_record.h"
#include "common/player_record.h"

namespace morv::editor {

// A typed line taken as one item: blanks at both ends dropped. nullopt when
// it holds a comma, which the line input refuses ("Redo from start").
std::optional<std::string> ReplyItem(std::string_view line);

// The number a reply stands for: its leading decimal number, 0 for text
// that is not a number. nullopt for an empty reply, which leaves a field as
// it is.
std::optional<double> ReplyNumber(std::string_view reply);

// Name: kept as typed, cut or blank-padded to 35 characters ("x" frees the
// slot). An empty reply is refused.
bool EditName(PlayerRecord& player, std::string_view reply);

// Troops, commandos and food: a number from 0 up to the largest a record
// field holds, rounded half to even.
bool EditTroops(PlayerRecord& player, std::string_view reply);
bool EditCommandos(PlayerRecord& player, std::string_view reply);
bool EditFood(PlayerRecord& player, std::string_view reply);
bool EditFuel(PlayerRecord& player, std::string_view reply);
bool EditSpies(PlayerRecord& player, std::string_view reply);

// A killed player: troops below 1, which the game takes for death at his
// next log-in.
bool IsKilled(const PlayerRecord& player);
// Brings a killed player back with a new player's 100 troops; his map is
// built afresh at his next log-in. False, the record unchanged, for a
// player who is not killed.
bool BringBack(PlayerRecord& player);

// The record of a freed slot: named "x", with the figures a new game gives
// every slot (`food` the starting food of morv.cfg), in the city it stood
// in, so that the next new player starts as in a new game.
PlayerRecord FreedSlot(const PlayerRecord& player, int32_t food);
// Gives back to the Invaders every base, Communication Post and whole city
// that player `number` holds in `city`; false when he holds none there.
bool ClearHoldings(CityRecord& city, int number);

// A record number to go to: a whole number from 1 to `count`.
std::optional<int> RecordNumber(std::string_view reply, int count);

// Location: a city number from 1 to 34. A move to another city marks the
// search map for a fresh start, which the game builds at the next log-in.
bool EditLocation(PlayerRecord& player, std::string_view reply);

// Owner: 0 (the Invaders), a player's number 1 to 50, or 100 (no one).
bool EditOwner(CityRecord& city, std::string_view reply);

// Communication Post column or row: 1 to 10 after rounding, and with the
// other coordinate never a corner sector nor the centre (5, 5).
bool EditCommPostX(CityRecord& city, std::string_view reply);
bool EditCommPostY(CityRecord& city, std::string_view reply);

// The base number asked first for a garrison change: 1 to 4, rounded.
std::optional<int> BaseNumber(std::string_view reply);
// Troops of base `base` (1 to 4): as EditTroops.
bool EditBaseTroops(CityRecord& city, int base, std::string_view reply);

// The city's cache: as EditTroops.
bool EditCacheFood(CityRecord& city, std::string_view reply);
bool EditCacheFuel(CityRecord& city, std::string_view reply);

}  // namespace morv::editor

#endif  // MORV_EDITOR_RECORD_EDITS_H_
