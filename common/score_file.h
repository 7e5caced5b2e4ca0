// The score file morv.scr and the scoreboard built from it: one dated
// record per player, records older than ten days dropped, the list sorted
// by score for the screen and for the bulletin file the BBS shows. The file
// itself is read and rewritten by records/score_file.h.
//
// morv.scr is a file of 43-byte records, numbered from 1, no header:
//   offset  size  field
//        0    25  Name   the caller's name, blank-padded or cut to 25
//       25     8  Score  IEEE double, little-endian
//       33    10  Date   of the last update, "mm-dd-yyyy"
// A partial record at the end is not a record.
//
// morv.scq, beside it, holds the scores waiting to go in: a slot of 43
// bytes per player, slot n (the player's record number) at (n - 1) * 43,
// holding a record of the same layout or 43 zero bytes; every slot is
// zero bytes once the score file is up to date.
#ifndef MORV_COMMON_SCORE_FILE_H_
#define MORV_COMMON_SCORE_FILE_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

inline constexpr size_t kScoreRecordSize = 43;
inline constexpr size_t kScoreNameWidth = 25;
inline constexpr size_t kScoreDateWidth = 10;
// A record this many days old or older is dropped.
inline constexpr int kScoreMaxAgeDays = 10;

struct ScoreRecord {
  std::string Name;  // as stored: 25 characters
  double Score = 0;
  std::string Date;  // "mm-dd-yyyy"
};

// 43 bytes; the name and date cut or blank-padded to their widths.
std::string EncodeScoreRecord(const ScoreRecord& record);
// `bytes` holds at least 43 bytes; the first 43 are read.
ScoreRecord DecodeScoreRecord(std::string_view bytes);

// Every whole record of the file's bytes, in file order.
std::vector<ScoreRecord> ParseScoreFile(std::string_view bytes);
std::string FormatScoreFile(const std::vector<ScoreRecord>& records);

// The day of a "mm-dd-yyyy" date, counted exactly in days since 01-01-1970
// (leap days included); nullopt when the text is no such date.
std::optional<long> ScoreDayNumber(std::string_view date);

// The records younger than `max_age_days` days on day `today`, in their
// order. A record whose date cannot be read, or whose score is no finite
// number, counts as expired.
std::vector<ScoreRecord> PurgeOldRecords(
    const std::vector<ScoreRecord>& records, long today, int max_age_days);

// The caller's record gets `score` and `date`, his name as the BBS gives it
// now; a caller without a record gets one at the end. A record is the
// caller's when its name equals the caller's name cut to 25 characters,
// blanks at both ends and letter case aside; the first such record counts.
void RecordScore(std::vector<ScoreRecord>& records, std::string_view user_name,
                 double score, std::string_view date);

// Highest score first; equal scores keep their file order.
std::vector<ScoreRecord> SortedByScore(std::vector<ScoreRecord> records);

// The three heading lines of the scoreboard.
std::array<std::string, 3> ScoreboardHeadings();
// One line of the list: 21 blanks, the 25-character name, 5 blanks, the
// score in its print form.
std::string ScoreLine(const ScoreRecord& record);
// The bulletin file: the headings and the lines of `sorted`, each line
// ended by CR LF.
std::string BulletinText(const std::vector<ScoreRecord>& sorted);

}  // namespace morv

#endif  // MORV_COMMON_SCORE_FILE_H_
