// The daily food allowance and its file of dates.
#include "game/daily_food.h"

#include "common/basic_number.h"
#include "common/text.h"
#include "game/dialogs.h"
#include "game/records.h"

namespace morv::game {

int32_t FoodPerDay(const Game& game) {
  const std::vector<std::string>& lines = game.door.state.ConfigurationLines;
  return lines.size() >= 6 ? RoundHalfEven(LeadingNumber(lines[5])) : 0;
}

bool DailyFood(Game& game) {
  GameState& s = game.state;
  const int32_t per_day = FoodPerDay(game);
  const int32_t today =
      static_cast<int32_t>(game.door.clock().Now().day_number);

  bool due = false;
  UpdateDailyFood(game, s.PlayerNumber, [&](records::DailyFoodRecord& record) {
    const std::string name = PadRight(s.Player.Name, kPlayerNameWidth);
    if (record.Name != name) {
      // A player who joined in this visit starts with the starting food;
      // one who played before the slot had a date gets his food.
      record.Name = name;
      due = s.NewPlayer == 0;
    } else if (record.Day == today) {
      return false;
    } else {
      due = true;
    }
    record.Day = today;
    return true;
  });
  if (!due || per_day < 1) return false;
  s.Player.Food = RoundHalfEven(static_cast<double>(s.Player.Food) + per_day);
  Say(game,
      "Your supply train brings " + NumberText(static_cast<float>(per_day)) +
          " points of food.",
      10);
  return true;
}

}  // namespace morv::game
