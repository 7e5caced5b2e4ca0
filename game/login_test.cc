// Log-in under the names that mark a free slot or a won game.
#include "game/login.h"

#include <gtest/gtest.h>

#include "common/game_files.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

TEST_F(GameTest, MarkerNamesAreRefusedWithOneLineAndNothingWritten) {
  for (const char* user : {"x", "X", " over ", "OVER"}) {
    std::string before = ReadText(kPlayerFile);
    Game game(t_.door, dir_.path().string());
    t_.door.state.Call.Caller.UserName = user;
    EXPECT_THROW(LoginPlayer(game), door::ProgramEnd) << user;
    EXPECT_EQ(0, game.state.PlayerNumber) << user;
    EXPECT_EQ(before, ReadText(kPlayerFile)) << user;
  }
  EXPECT_NE(std::string::npos, t_.Row(1).find("cannot be a player's name here"))
      << t_.Row(1);
  EXPECT_EQ(0x0B, t_.Attr(1, 1));
}

}  // namespace
}  // namespace morv::game
