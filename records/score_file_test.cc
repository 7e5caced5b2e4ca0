// The score file's locked update: created when missing, purged and written
// back under its own name, read as far as it is sound, and two writers at
// once losing nothing; and the bulletin beside it.
#include "records/score_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "common/text.h"
#include "tests/support/scoped_dir.h"

namespace morv::records {
namespace {

std::vector<std::string> Names(const std::vector<ScoreRecord>& records) {
  std::vector<std::string> names;
  for (const ScoreRecord& r : records) names.push_back(Trim(r.Name));
  return names;
}

class ScoreFileUpdateTest : public testing::Test {
 protected:
  // Every slot of morv.scq is empty.
  bool NothingQueued() const {
    const std::string bytes = dir_.Read("morv.scq");
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == 0; });
  }

  test::ScopedDir dir_{"morv_score"};
  GameDir game_{dir_.path().string()};
  ScoreFile scores_{game_};
};

TEST_F(ScoreFileUpdateTest, CreatesPurgesAndRecords) {
  ScoreUpdate first = scores_.Update(1, "ANN", 155, "03-05-2024");
  EXPECT_EQ("", first.error);
  EXPECT_EQ(EncodeScoreRecord(ScoreRecord("ANN", 155, "03-05-2024")),
            dir_.Read("morv.scr"));

  std::filesystem::remove(dir_.Path("morv.scr"));
  dir_.Write("MORV.SCR",
             FormatScoreFile({ScoreRecord("OLD", 900, "02-24-2024"),
                              ScoreRecord("ANN", 155, "03-05-2024"),
                              ScoreRecord("BOB", 300, "02-25-2024")}));
  ScoreUpdate second = scores_.Update(1, "ann", 200, "03-05-2024");
  EXPECT_EQ((std::vector<std::string>{"BOB", "ann"}), Names(second.sorted));
  EXPECT_EQ(FormatScoreFile({ScoreRecord("ann", 200, "03-05-2024"),
                             ScoreRecord("BOB", 300, "02-25-2024")}),
            dir_.Read("MORV.SCR"))
      << "the file's own name is kept and the purge is written back";
}

TEST_F(ScoreFileUpdateTest,
       DamagedFileIsReadAsFarAsItIsSoundAndRewrittenSound) {
  std::string bytes = FormatScoreFile({ScoreRecord("ANN", 1, "03-05-2024"),
                                       ScoreRecord("BAD", 2, "3/5/2024  "),
                                       ScoreRecord("CAROL", 3, "03-04-2024")});
  dir_.Write("morv.scr", bytes + "half a record");
  ScoreUpdate update = scores_.Update(4, "DAN", 4, "03-05-2024");
  EXPECT_EQ((std::vector<std::string>{"DAN", "CAROL", "ANN"}),
            Names(update.sorted));
  EXPECT_EQ(FormatScoreFile({ScoreRecord("ANN", 1, "03-05-2024"),
                             ScoreRecord("CAROL", 3, "03-04-2024"),
                             ScoreRecord("DAN", 4, "03-05-2024")}),
            dir_.Read("morv.scr"));
}

TEST_F(ScoreFileUpdateTest, TwoWritersAtOnceLoseAndDuplicateNothing) {
  constexpr int kRounds = 40;
  auto writer = [this](const std::string& prefix) {
    for (int i = 0; i < kRounds; ++i)
      scores_.Update((prefix == "A" ? 1 : 11) + i % 10,
                     prefix + std::to_string(i % 10), i, "03-05-2024");
  };
  std::thread a(writer, "A"), b(writer, "B");
  a.join();
  b.join();
  std::vector<ScoreRecord> records = ParseScoreFile(dir_.Read("morv.scr"));
  std::vector<std::string> names = Names(records);
  std::sort(names.begin(), names.end());
  std::vector<std::string> want;
  for (const char* p : {"A", "B"})
    for (int i = 0; i < 10; ++i) want.push_back(p + std::to_string(i));
  EXPECT_EQ(want, names);
}

TEST_F(ScoreFileUpdateTest, UnwritableFileIsReportedAndTheCallerStillListed) {
  std::filesystem::create_directory(dir_.Path("morv.scr"));
  ScoreUpdate update = scores_.Update(1, "ANN", 5, "03-05-2024");
  EXPECT_NE("", update.error);
  EXPECT_EQ((std::vector<std::string>{"ANN"}), Names(update.sorted));
}

TEST_F(ScoreFileUpdateTest, BulletinIsWrittenInTheGameDirectoryUnlessAbsolute) {
  const std::vector<ScoreRecord> sorted = {ScoreRecord("ANN", 5, "03-05-2024")};
  ScoreUpdate update = scores_.Update(1, "ANN", 5, "03-05-2024", "bull.txt");
  EXPECT_EQ("", update.bulletin_error);
  EXPECT_EQ(BulletinText(sorted), dir_.Read("bull.txt"));
  const std::string absolute = dir_.Path("abs.txt");
  update = scores_.Update(1, "ANN", 5, "03-05-2024", absolute);
  EXPECT_EQ("", update.bulletin_error);
  EXPECT_EQ(BulletinText(sorted), dir_.Read("abs.txt"));
  // The message names the path as morv.cfg gives it; the score file is
  // updated all the same.
  update = scores_.Update(2, "BOB", 7, "03-05-2024", "nodir/bull.txt");
  EXPECT_EQ("", update.error);
  EXPECT_EQ(0u, update.bulletin_error.find("nodir/bull.txt: "))
      << update.bulletin_error;
  EXPECT_EQ((std::vector<std::string>{"BOB", "ANN"}), Names(update.sorted));
}

TEST_F(ScoreFileUpdateTest, BulletinOfTwoWritersAtOnceShowsTheLastList) {
  constexpr int kRounds = 40;
  auto writer = [this](const std::string& prefix) {
    for (int i = 0; i < kRounds; ++i)
      scores_.Update((prefix == "A" ? 1 : 11) + i % 10,
                     prefix + std::to_string(i % 10), i, "03-05-2024",
                     "bull.txt");
  };
  std::thread a(writer, "A"), b(writer, "B");
  a.join();
  b.join();
  EXPECT_EQ(BulletinText(SortedByScore(ParseScoreFile(dir_.Read("morv.scr")))),
            dir_.Read("bull.txt"));
}

TEST_F(ScoreFileUpdateTest, UnreadableScoreFileLeavesTheBulletinAsItWas) {
  dir_.Write("bull.txt", "the board of yesterday\r\n");
  std::filesystem::create_directory(dir_.Path("morv.scr"));
  ScoreUpdate update = scores_.Update(1, "ANN", 5, "03-05-2024", "bull.txt");
  EXPECT_NE("", update.error);
  EXPECT_EQ(0u, update.bulletin_error.find("bull.txt: "))
      << update.bulletin_error;
  EXPECT_EQ("the board of yesterday\r\n", dir_.Read("bull.txt"));
}

TEST_F(ScoreFileUpdateTest, ScoresLeftQueuedGoInWithTheNextUpdate) {
  // A node killed after queueing BOB's score, and one killed after putting
  // ANN's in but before taking it off the queue.
  dir_.Write("morv.scr",
             FormatScoreFile({ScoreRecord("ANN", 10, "03-05-2024")}));
  dir_.Write("morv.scq",
             FormatScoreFile({ScoreRecord("ANN", 10, "03-05-2024"),
                              ScoreRecord("BOB", 20, "03-04-2024")}));
  ScoreUpdate update = scores_.Update(3, "CAROL", 5, "03-05-2024", "bull.txt");
  EXPECT_EQ("", update.error);
  // CAROL's node has its turn at once and puts her score in first; the
  // look after that rewrite finds the scores left over, which go in with
  // the next.
  const std::vector<ScoreRecord> want = {ScoreRecord("ANN", 10, "03-05-2024"),
                                         ScoreRecord("CAROL", 5, "03-05-2024"),
                                         ScoreRecord("BOB", 20, "03-04-2024")};
  EXPECT_EQ(FormatScoreFile(want), dir_.Read("morv.scr"));
  EXPECT_TRUE(NothingQueued());
  EXPECT_EQ((std::vector<std::string>{"BOB", "ANN", "CAROL"}),
            Names(update.sorted));
  EXPECT_EQ(BulletinText(SortedByScore(want)), dir_.Read("bull.txt"));
}

TEST_F(ScoreFileUpdateTest, EveryWriterOfACrowdSeesItsOwnScore) {
  constexpr int kWriters = 12, kRounds = 10;
  std::vector<std::thread> writers;
  std::atomic<int> unseen{0};
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kRounds; ++i) {
        const std::string name = "W" + std::to_string(w);
        const double score = w * 100 + i;
        ScoreUpdate update =
            scores_.Update(w + 1, name, score, "03-05-2024", "bull.txt");
        const bool listed =
            std::any_of(update.sorted.begin(), update.sorted.end(),
                        [&](const ScoreRecord& r) {
                          return Trim(r.Name) == name && r.Score == score;
                        });
        if (!listed || !update.error.empty()) ++unseen;
      }
    });
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(0, unseen.load());
  // Each writer's last score, once.
  std::vector<ScoreRecord> records = ParseScoreFile(dir_.Read("morv.scr"));
  ASSERT_EQ(static_cast<size_t>(kWriters), records.size());
  for (const ScoreRecord& r : records)
    EXPECT_EQ(std::stoi(Trim(r.Name).substr(1)) * 100 + kRounds - 1, r.Score)
        << r.Name;
  EXPECT_EQ(BulletinText(SortedByScore(records)), dir_.Read("bull.txt"));
  EXPECT_TRUE(NothingQueued());
}

}  // namespace
}  // namespace morv::records
