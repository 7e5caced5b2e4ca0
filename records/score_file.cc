// The score file's locked update and the bulletin.
#include "records/score_file.h"

#include <optional>

#include "common/game_files.h"
#include "platform/dos_file.h"

namespace morv::records {

ScoreUpdate ScoreFile::Update(std::string_view user_name, double score,
                              std::string_view today,
                              std::string_view bulletin) {
  ScoreUpdate update;
  std::vector<ScoreRecord> records;
  const long today_number = ScoreDayNumber(today).value_or(0);
  // Made before the score file's lock: under it only the writes and renames.
  std::optional<platform::ReplacementFile> bulletin_file;
  if (!bulletin.empty()) bulletin_file.emplace(dir_.PathOf(bulletin));
  platform::IoResult io = platform::RewriteFileLocked(
      dir_.PathOf(kScoreFile),
      [&](const std::string& content) -> std::optional<std::string> {
        records = PurgeOldRecords(ParseScoreFile(content), today_number,
                                  kScoreMaxAgeDays);
        RecordScore(records, user_name, score, today);
        if (!bulletin.empty()) {
          const platform::IoResult written =
              bulletin_file->Replace(BulletinText(SortedByScore(records)),
                                     platform::Durability::kRenamed);
          if (!written.ok())
            update.bulletin_error = dir_.Message(written, bulletin);
        }
        return FormatScoreFile(records);
      });
  if (!io.ok()) {
    update.error = dir_.Message(io, kScoreFile);
    if (!bulletin.empty() && records.empty() && update.bulletin_error.empty())
      update.bulletin_error = std::string(bulletin) +
                              ": not rewritten, since " + kScoreFile +
                              " could not be read";
    // The caller still sees his own score.
    if (records.empty()) RecordScore(records, user_name, score, today);
  }
  update.sorted = SortedByScore(std::move(records));
  return update;
}

}  // namespace morv::records
