// The score file's update through its queue, and the bulletin.
#include "records/score_file.h"

#include "common/game_files.h"
#include "platform/dos_file.h"
#include "platform/queued_rewrite.h"

namespace morv::records {

ScoreUpdate ScoreFile::Update(int slot, std::string_view user_name,
                              double score, std::string_view today,
                              std::string_view bulletin) {
  ScoreUpdate update;
  const long today_number = ScoreDayNumber(today).value_or(0);
  ScoreRecord mine;
  mine.Name = std::string(user_name);
  mine.Score = score;
  mine.Date = std::string(today);
  bool file_read = false;
  std::vector<ScoreRecord> records;
  platform::QueuedRewrite rewrite = platform::RewriteFileQueued(
      dir_.PathOf(kScoreFile), dir_.PathOf(kScoreQueueFile), slot,
      EncodeScoreRecord(mine),
      [&](const std::string& content, const std::vector<std::string>& queued,
          bool last) {
        file_read = true;
        records = PurgeOldRecords(ParseScoreFile(content), today_number,
                                  kScoreMaxAgeDays);
        for (const std::string& entry : queued) {
          const ScoreRecord record = DecodeScoreRecord(entry);
          RecordScore(records, record.Name, record.Score, record.Date);
        }
        // A rewrite of the same turn follows with more scores: the bulletin
        // waits for it.
        if (!bulletin.empty() && last) {
          const platform::IoResult written = platform::WriteWholeFile(
              dir_.PathOf(bulletin), BulletinText(SortedByScore(records)),
              platform::Durability::kRenamed);
          if (!written.ok())
            update.bulletin_error = dir_.Message(written, bulletin);
        }
        return FormatScoreFile(records);
      });
  if (rewrite.io.ok() && !rewrite.rewrote)
    records = PurgeOldRecords(ParseScoreFile(rewrite.content), today_number,
                              kScoreMaxAgeDays);
  if (!rewrite.io.ok()) {
    update.error = dir_.Message(rewrite.io, kScoreFile);
    if (!bulletin.empty() && !file_read && update.bulletin_error.empty())
      update.bulletin_error = std::string(bulletin) +
                              ": not rewritten, since " + kScoreFile +
                              " could not be read";
    if (!file_read) records.clear();
  }
  // The caller sees his own score whatever the file holds.
  RecordScore(records, user_name, score, today);
  update.sorted = SortedByScore(std::move(records));
  return update;
}

}  // namespace morv::records
