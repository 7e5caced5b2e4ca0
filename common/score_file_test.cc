// The score file: its bytes, the purge by exact day counts, the caller's
// record, the order of the list and the bulletin text.
#include "common/score_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text.h"

namespace morv {
namespace {

ScoreRecord Rec(const std::string& name, double score,
                const std::string& date) {
  return {name, score, date};
}

std::vector<std::string> Names(const std::vector<ScoreRecord>& records) {
  std::vector<std::string> names;
  for (const ScoreRecord& r : records) names.push_back(Trim(r.Name));
  return names;
}

TEST(ScoreFileTest, RecordBytes) {
  std::string bytes = EncodeScoreRecord(Rec("ANN", 155, "03-01-2024"));
  ASSERT_EQ(43u, bytes.size());
  EXPECT_EQ("ANN" + std::string(22, ' '), bytes.substr(0, 25));
  // 155.0 as an IEEE double: 40 63 60 00 00 00 00 00, little-endian.
  EXPECT_EQ(std::string("\0\0\0\0\0\x60\x63\x40", 8), bytes.substr(25, 8));
  EXPECT_EQ("03-01-2024", bytes.substr(33));

  ScoreRecord back = DecodeScoreRecord(bytes);
  EXPECT_EQ(PadRight("ANN", 25), back.Name);
  EXPECT_EQ(155, back.Score);
  EXPECT_EQ("03-01-2024", back.Date);

  // A long name is cut to 25 characters.
  EXPECT_EQ(std::string(25, 'L'),
            EncodeScoreRecord(Rec(std::string(40, 'L'), 0, "")).substr(0, 25));
}

TEST(ScoreFileTest, PartialRecordAtTheEndIsNoRecord) {
  std::string two =
      FormatScoreFile({Rec("A", 1, "01-01-2024"), Rec("B", 2, "01-02-2024")});
  for (size_t cut = 0; cut <= two.size(); ++cut)
    EXPECT_EQ(cut / 43, ParseScoreFile(two.substr(0, cut)).size()) << cut;
}

TEST(ScoreFileTest, DaysAreCountedExactly) {
  struct Case {
    const char* earlier;
    const char* later;
    long days;
  } cases[] = {
      {"02-28-2024", "02-29-2024", 1}, {"02-29-2024", "03-01-2024", 1},
      {"02-28-2023", "03-01-2023", 1}, {"12-31-2023", "01-01-2024", 1},
      {"12-31-2024", "01-01-2025", 1}, {"12-31-1999", "01-01-2000", 1},
      {"02-28-1900", "03-01-1900", 1}, {"01-01-2024", "01-01-2025", 366},
      {"01-01-1970", "01-01-1970", 0},
  };
  for (const Case& c : cases) {
    std::optional<long> a = ScoreDayNumber(c.earlier),
                        b = ScoreDayNumber(c.later);
    ASSERT_TRUE(a && b) << c.earlier << " " << c.later;
    EXPECT_EQ(c.days, *b - *a) << c.earlier << " to " << c.later;
  }
  EXPECT_EQ(0, *ScoreDayNumber("01-01-1970"));
}

TEST(ScoreFileTest, GarbledDatesCannotBeRead) {
  for (const std::string& date :
       {std::string(""), std::string("1-1-2024"), std::string("13-01-2024"),
        std::string("00-10-2024"), std::string("02-30-2024"),
        std::string("02-29-2023"), std::string("ab-cd-efgh"),
        std::string("01/01/2024"), std::string("01-01-20x4"),
        std::string(10, '\0'), std::string(10, ' ')})
    EXPECT_FALSE(ScoreDayNumber(date)) << date;
}

TEST(ScoreFileTest, PurgeDropsRecordsTenDaysOldOrOlder) {
  const long today = *ScoreDayNumber("03-05-2024");
  std::vector<ScoreRecord> records = {
      Rec("TODAY", 1, "03-05-2024"),
      Rec("NINE", 2, "02-25-2024"),  // over the leap day
      Rec("TEN", 3, "02-24-2024"),
      Rec("OLD", 4, "03-05-2023"),
      Rec("FUTURE", 5, "03-06-2024"),
      Rec("GARBLED", 6, "xx-05-2024"),
      Rec("NAN", std::nan(""), "03-05-2024"),
      Rec("INF", std::numeric_limits<double>::infinity(), "03-05-2024"),
  };
  EXPECT_EQ((std::vector<std::string>{"TODAY", "NINE", "FUTURE"}),
            Names(PurgeOldRecords(records, today, 10)));
  EXPECT_TRUE(PurgeOldRecords({}, today, 10).empty());
}

TEST(ScoreFileTest, TheCallersRecordIsFoundWhateverTheCase) {
  std::vector<ScoreRecord> records = {Rec("ANN", 1, "01-01-2024"),
                                      Rec("Captain Zap", 2, "01-01-2024")};
  RecordScore(records, "CAPTAIN ZAP", 77, "03-05-2024");
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(PadRight("CAPTAIN ZAP", 25), records[1].Name)
      << "the name as the BBS gives it now";
  EXPECT_EQ(77, records[1].Score);
  EXPECT_EQ("03-05-2024", records[1].Date);

  RecordScore(records, "BOB", 5, "03-05-2024");
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ(PadRight("BOB", 25), records[2].Name);
}

TEST(ScoreFileTest, LongNameIsFoundAsStored) {
  const std::string long_name = "Sir Reginald Fortescue-Smythe III";
  std::vector<ScoreRecord> records;
  RecordScore(records, long_name, 10, "03-05-2024");
  RecordScore(records, long_name, 20, "03-05-2024");
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(long_name.substr(0, 25), records[0].Name);
  EXPECT_EQ(20, records[0].Score);
}

TEST(ScoreFileTest, SortedHighestFirstTiesInFileOrder) {
  std::vector<ScoreRecord> sorted =
      SortedByScore({Rec("A", 5, ""), Rec("B", 9, ""), Rec("C", 5, ""),
                     Rec("D", -1, ""), Rec("E", 9, "")});
  EXPECT_EQ((std::vector<std::string>{"B", "E", "A", "C", "D"}), Names(sorted));
}

TEST(ScoreFileTest, HeadingsLinesAndBulletin) {
  std::array<std::string, 3> h = ScoreboardHeadings();
  EXPECT_EQ("                                The Morvane", h[0]);
  EXPECT_EQ(std::string(20, ' ') + "--------------------------------------",
            h[1]);
  EXPECT_EQ("                     Name                           Score", h[2]);
  EXPECT_EQ(std::string(21, ' ') + "ANN" + std::string(22, ' ') + "      155",
            ScoreLine(Rec(PadRight("ANN", 25), 155, "")));
  EXPECT_EQ(std::string(21, ' ') + PadRight("BOB", 25) + "     -3",
            ScoreLine(Rec("BOB", -3, "")));
  EXPECT_EQ(h[0] + "\r\n" + h[1] + "\r\n" + h[2] + "\r\n" +
                ScoreLine(Rec("ANN", 155, "")) + "\r\n",
            BulletinText({Rec("ANN", 155, "")}));
}

}  // namespace
}  // namespace morv
