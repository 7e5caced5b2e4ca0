// Travel along the roads (X) and the events on the road.
#ifndef MORV_GAME_TRAVEL_H_
#define MORV_GAME_TRAVEL_H_

#include "game/game.h"

namespace morv::game {

// Fuel a road of `miles` costs: a tenth of its length, rounded down.
int TravelFuelCost(float miles);
// Events met on a road of `miles`: one per full hundred miles.
int RoadEventCount(float miles);

// The X command: the roads of the current city, the fuel paid, the events
// on the way and the arrival with a fresh search map.
void TravelMenu(Game& game);

// The events on road `road` of the current city: each one a road patrol
// of the whole army.
void RoadEvents(Game& game, int road);

}  // namespace morv::game

#endif  // MORV_GAME_TRAVEL_H_
