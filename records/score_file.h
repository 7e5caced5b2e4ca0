// morv.scr, the score file of the game (its records and the scoreboard
// rules are in common/score_file.h), and the scoreboard bulletin that the
// BBS shows, both rewritten whole so that nobody reads half a file.
#ifndef MORV_RECORDS_SCORE_FILE_H_
#define MORV_RECORDS_SCORE_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/score_file.h"
#include "records/game_dir.h"

namespace morv::records {

struct ScoreUpdate {
  std::vector<ScoreRecord> sorted;  // the list to show, highest first
  std::string error;                // empty when the file was rewritten
  std::string bulletin_error;       // empty when the bulletin was written
};

class ScoreFile {
 public:
  explicit ScoreFile(const GameDir& dir) : dir_(dir) {}

  // Purges the file of old records and records the caller's score dated
  // `today` ("mm-dd-yyyy"), so that two nodes updating it at once neither
  // lose nor duplicate a record. The score is first put in the caller's
  // slot of the queue (morv.scq); the node whose turn comes next puts every
  // score waiting into the file in one rewrite, under the file's lock, and
  // a node whose score was put in that way only reads the file. `slot` is
  // the caller's player record number, which no two nodes use at once; 0
  // (no player) has the file rewritten for this score alone. A damaged file
  // is read as far as it is sound and rewritten sound. The file is created
  // when missing. The list always holds the caller's score, also when the
  // file cannot be rewritten.
  //
  // Unless `bulletin` is empty, the node that rewrites the file writes the
  // bulletin (BulletinText of the new list) under the same lock, so that the
  // bulletin always shows the list of the last update and never an older
  // one that a slower node put in place after it. `bulletin` is a path as
  // morv.cfg gives it, relative to the game directory unless absolute; it is
  // put in place at once, by a rename, and not flushed to disk (a bulletin
  // lost with the machine is made again at the next visit). A score file
  // that cannot be read leaves the bulletin as it was. A bulletin that
  // cannot be written is told in bulletin_error, naming `bulletin`.
  ScoreUpdate Update(int slot, std::string_view user_name, double score,
                     std::string_view today, std::string_view bulletin = "");

 private:
  GameDir dir_;
};

}  // namespace morv::records

#endif  // MORV_RECORDS_SCORE_FILE_H_
