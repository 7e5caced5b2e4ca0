// The directory of one game, given to every file of the records library:
// no file is ever looked for in the working directory unless the program
// says so by passing ".".
#ifndef MORV_RECORDS_GAME_DIR_H_
#define MORV_RECORDS_GAME_DIR_H_

#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace morv::records {

class GameDir {
 public:
  // `path` is the directory as the program names it: "." for the working
  // directory, else a relative or absolute path.
  explicit GameDir(std::string path);

  const std::string& path() const { return path_; }

  // Where the game's file `name` lies: `name` itself when it is absolute or
  // the directory is "."; else the name inside the directory. Names keep
  // their DOS rules: they are matched without regard to letter case when
  // opened.
  std::string PathOf(std::string_view name) const;

  // The platform's failure about the file at PathOf(name), told with the
  // file's own name, as the sysop knows it.
  std::string Message(const platform::IoResult& result,
                      std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace morv::records

#endif  // MORV_RECORDS_GAME_DIR_H_
