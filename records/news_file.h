// news.dat, the game's newspaper: lines of text ended by CR LF, the first
// written with a new game, one appended for each event the players should
// hear of.
#ifndef MORV_RECORDS_NEWS_FILE_H_
#define MORV_RECORDS_NEWS_FILE_H_

#include <string>
#include <string_view>

#include "records/game_dir.h"

namespace morv::records {

class NewsFile {
 public:
  explicit NewsFile(const GameDir& dir) : dir_(dir) {}

  // Appends one line with a single write, so lines of two nodes never mix;
  // the file is created when missing.
  bool Append(std::string_view line, std::string* err);
  // Append, and the whole file as it then stands into `content`, read by
  // the open that appended.
  bool AppendAndRead(std::string_view line, std::string* content,
                     std::string* err);

  // Replaces the file with its first line, through a temporary file and a
  // rename.
  bool Start(std::string_view first_line, std::string* err);

 private:
  GameDir dir_;
};

}  // namespace morv::records

#endif  // MORV_RECORDS_NEWS_FILE_H_
