// The score file's locked update and the bulletin.
#include "records/score_file.h"

#include <optional>

#include "common/game_files.h"
#include "platform/dos_file.h"

namespace morv::records {

ScoreUpdate ScoreFile::Update(std::string_view user_name, double score,
                              std::string_view today) {
  ScoreUpdate update;
  std::vector<ScoreRecord> records;
  const long today_number = ScoreDayNumber(today).value_or(0);
  platform::IoResult io = platform::RewriteFileLocked(
      dir_.PathOf(kScoreFile),
      [&](const std::string& content) -> std::optional<std::string> {
        records = PurgeOldRecords(ParseScoreFile(content), today_number,
                                  kScoreMaxAgeDays);
        RecordScore(records, user_name, score, today);
        return FormatScoreFile(records);
      });
  if (!io.ok()) {
    update.error = dir_.Message(io, kScoreFile);
    // The caller still sees his own score.
    if (records.empty()) RecordScore(records, user_name, score, today);
  }
  update.sorted = SortedByScore(std::move(records));
  return update;
}

bool ScoreFile::WriteBulletin(const std::string& path,
                              const std::vector<ScoreRecord>& sorted,
                              std::string* err) {
  const platform::IoResult written =
      platform::WriteWholeFile(dir_.PathOf(path), BulletinText(sorted));
  if (written.ok()) return true;
  *err = dir_.Message(written, path);
  return false;
}

}  // namespace morv::records
