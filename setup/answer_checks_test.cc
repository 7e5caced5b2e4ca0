// The checks that refuse an answer, against a temporary game directory.
#include "setup/answer_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/scoped_dir.h"

namespace morv::setup {
namespace {

TEST(ScoreboardProblemTest, FolderMustExistAndTakeANewFile) {
  test::ScopedDir dir("morvcfg-checks");
  std::filesystem::create_directories(dir.Path("Text/Bulletins"));
  dir.Write("player.dat", "");
  const records::GameDir game(dir.path().string());
  const std::string absolute = (dir.path() / "Text" / "morv.txt").string();
  struct Case {
    const char* path;
    const char* want;
  } cases[] = {
      {"bulletin.txt", ""},
      {"Text/Bulletins/morv.txt", ""},
      {"TEXT\\BULLETINS\\MORV.TXT", ""},  // found as the game finds it
      {absolute.c_str(), ""},
      {"player.dat", ""},  // an existing file is replaced
      {"   ", "Type the scoreboard's file name."},
      {"Text", "That is a folder: add a file name."},
      {"text/bulletins/", "That is a folder: add a file name."},
      {"News/morv.txt", "That folder does not exist."},
      {"/no/such/place/morv.txt", "That folder does not exist."},
      {"player.dat/morv.txt", "That folder does not exist."},
      // Even root cannot make a file there.
      {"/proc/morv.txt", "That folder cannot be written to."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, ScoreboardProblem(game, c.path)) << c.path;
  // The trial files are gone again.
  size_t entries = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(dir.path()))
    entries += entry.is_regular_file();
  EXPECT_EQ(1u, entries);
}

TEST(YesOrNoTest, OnlyYesAndNoCount) {
  struct Case {
    const char* answer;
    std::optional<bool> want;
  } cases[] = {
      {"Y", true},         {"y", true},         {" yes ", true},
      {"N", false},        {"no", false},       {"No ", false},
      {"", std::nullopt},  {"x", std::nullopt}, {"yep", std::nullopt},
      {"1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, YesOrNo(c.answer)) << c.answer;
}

}  // namespace
}  // namespace morv::setup
