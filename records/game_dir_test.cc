// Game file names inside a game directory, and messages that name the file
// as the sysop knows it.
#include "records/game_dir.h"

#include <gtest/gtest.h>

namespace morv::records {
namespace {

TEST(GameDirTest, PathOfAFile) {
  struct {
    const char* dir;
    const char* name;
    const char* want;
  } cases[] = {
      {".", "player.dat", "player.dat"},
      {"", "player.dat", "player.dat"},
      {"games/one", "player.dat", "games/one/player.dat"},
      {"/srv/game/", "NEWS.DAT", "/srv/game/NEWS.DAT"},
      {"/srv/game", "/bbs/bull.txt", "/bbs/bull.txt"},
      {"/srv/game", "sub\\bull.txt", "/srv/game/sub\\bull.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, GameDir(c.dir).PathOf(c.name)) << c.dir << " " << c.name;
}

TEST(GameDirTest, MessagesNameTheFileAsGiven) {
  const GameDir dir("/srv/game");
  EXPECT_EQ("news.dat: cannot append (No space left on device)",
            dir.Message({platform::IoStatus::kFailed,
                         "/srv/game/news.dat: cannot append (No space left on "
                         "device)"},
                        "news.dat"));
  EXPECT_EQ(
      "other: failed",
      dir.Message({platform::IoStatus::kFailed, "other: failed"}, "news.dat"));
}

}  // namespace
}  // namespace morv::records
