// The score file's codec, its purge, and the scoreboard lines.
#include "common/score_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/basic_number.h"
#include "common/text.h"

namespace morv {
namespace {

constexpr size_t kScoreOffset = 25;
constexpr size_t kDateOffset = 33;

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// Days from 01-01-1970 to a civil date of the Gregorian calendar.
long DaysFromCivil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long year_of_era = year - era * 400;
  const long day_of_year =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool SameName(std::string_view a, std::string_view b) {
  return UpperCase(Trim(a)) == UpperCase(Trim(b));
}

}  // namespace

std::string EncodeScoreRecord(const ScoreRecord& record) {
  std::string bytes = PadRight(record.Name, kScoreNameWidth);
  const uint64_t bits = std::bit_cast<uint64_t>(record.Score);
  for (int i = 0; i < 8; ++i)
    bytes.push_back(static_cast<char>(bits >> (8 * i)));
  bytes += PadRight(record.Date, kScoreDateWidth);
  return bytes;
}

ScoreRecord DecodeScoreRecord(std::string_view bytes) {
  ScoreRecord record;
  record.Name = std::string(bytes.substr(0, kScoreNameWidth));
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[kScoreOffset + i]))
            << (8 * i);
  record.Score = std::bit_cast<double>(bits);
  record.Date = std::string(bytes.substr(kDateOffset, kScoreDateWidth));
  return record;
}

std::vector<ScoreRecord> ParseScoreFile(std::string_view bytes) {
  std::vector<ScoreRecord> records;
  for (size_t at = 0; at + kScoreRecordSize <= bytes.size();
       at += kScoreRecordSize)
    records.push_back(DecodeScoreRecord(bytes.substr(at, kScoreRecordSize)));
  return records;
}

std::string FormatScoreFile(const std::vector<ScoreRecord>& records) {
  std::string bytes;
  for (const ScoreRecord& record : records) bytes += EncodeScoreRecord(record);
  return bytes;
}

std::optional<long> ScoreDayNumber(std::string_view date) {
  if (date.size() != kScoreDateWidth) return std::nullopt;
  const std::string_view month = date.substr(0, 2), day = date.substr(3, 2),
                         year = date.substr(6, 4);
  if (!Digits(month) || !Digits(day) || !Digits(year)) return std::nullopt;
  if (date[2] != '-' || date[5] != '-') return std::nullopt;
  const int m = Number(month), d = Number(day), y = Number(year);
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  return DaysFromCivil(y, m, d);
}

std::vector<ScoreRecord> PurgeOldRecords(
    const std::vector<ScoreRecord>& records, long today, int max_age_days) {
  std::vector<ScoreRecord> kept;
  for (const ScoreRecord& record : records) {
    std::optional<long> day = ScoreDayNumber(record.Date);
    if (!day || !std::isfinite(record.Score)) continue;
    if (*day > today - max_age_days) kept.push_back(record);
  }
  return kept;
}

void RecordScore(std::vector<ScoreRecord>& records, std::string_view user_name,
                 double score, std::string_view date) {
  const std::string stored = PadRight(user_name, kScoreNameWidth);
  auto mine = std::find_if(
      records.begin(), records.end(),
      [&](const ScoreRecord& r) { return SameName(r.Name, stored); });
  if (mine == records.end())
    mine = records.insert(records.end(), ScoreRecord{});
  mine->Name = stored;
  mine->Score = score;
  mine->Date = PadRight(date, kScoreDateWidth);
}

std::vector<ScoreRecord> SortedByScore(std::vector<ScoreRecord> records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const ScoreRecord& a, const ScoreRecord& b) {
                     return a.Score > b.Score;
                   });
  return records;
}

std::array<std::string, 3> ScoreboardHeadings() {
  return {std::string(32, ' ') + "The Morvane",
          std::string(20, ' ') + std::string(38, '-'),
          std::string(21, ' ') + "Name" + std::string(27, ' ') + "Score"};
}

std::string ScoreLine(const ScoreRecord& record) {
  return std::string(21, ' ') + PadRight(record.Name, kScoreNameWidth) +
         std::string(5, ' ') + NumberTextDouble(record.Score);
}

std::string BulletinText(const std::vector<ScoreRecord>& sorted) {
  std::string text;
  for (const std::string& heading : ScoreboardHeadings())
    text += heading + "\r\n";
  for (const ScoreRecord& record : sorted) text += ScoreLine(record) + "\r\n";
  return text;
}

}  // namespace morv
