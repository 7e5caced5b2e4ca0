// Log-in: a returning player, a new one in the first free slot, and the
// names that mark a free slot or a won game.
#include "game/login.h"

#include <gtest/gtest.h>

#include "common/game_files.h"
#include "common/text.h"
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

TEST_F(GameTest, ALogInTakesTheRecordAsTheFileHoldsItAndWritesOnlyAClaim) {
  Name(1, "ANN");
  Name(2, "BOB");
  PlayerRecord bob = GetPlayer(2);
  bob.Food = 77;
  bob.SearchMap = std::string(500, ' ');
  PutPlayer(2, bob);
  const std::string before = ReadText(kPlayerFile);

  // A returning player, in any letter case: his record as it stands,
  // nothing written.
  {
    Game game(t_.door, dir_.path().string());
    t_.door.state.Call.Caller.UserName = "bob";
    LoginPlayer(game);
    EXPECT_EQ(2, game.state.PlayerNumber);
    EXPECT_EQ(77, game.state.Player.Food);
    EXPECT_EQ(game.state.Player, game.state.PlayerBase);
    EXPECT_EQ(0, game.state.NewPlayer);
    EXPECT_TRUE(before == ReadText(kPlayerFile)) << "nothing written";
  }
  // A new player gets the first free slot (3), his name and a fresh search
  // map in it, and no other record changes.
  Game game(t_.door, dir_.path().string());
  t_.door.state.Call.Caller.UserName = "Cy Young";
  LoginPlayer(game);
  EXPECT_EQ(3, game.state.PlayerNumber);
  EXPECT_EQ(1, game.state.NewPlayer);
  const PlayerRecord claimed = GetPlayer(3);
  EXPECT_EQ("Cy Young", Trim(claimed.Name));
  EXPECT_EQ(FreshSearchMap(), claimed.SearchMap);
  EXPECT_EQ(claimed, game.state.Player);
  EXPECT_EQ(claimed, game.state.PlayerBase);
  const std::string after = ReadText(kPlayerFile);
  EXPECT_TRUE(before.substr(0, 2 * kPlayerRecordSize) ==
              after.substr(0, 2 * kPlayerRecordSize));
  EXPECT_TRUE(before.substr(3 * kPlayerRecordSize) ==
              after.substr(3 * kPlayerRecordSize));
}

}  // namespace
}  // namespace morv::game
