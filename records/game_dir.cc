// Game file names inside a game directory.
#include "records/game_dir.h"

#include <utility>

namespace morv::records {

GameDir::GameDir(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  if (path_.empty()) path_ = ".";
}

std::string GameDir::PathOf(std::string_view name) const {
  if (path_ == "." || name.empty() || name[0] == '/' || name[0] == '\\')
    return std::string(name);
  return path_ + "/" + std::string(name);
}

std::string GameDir::Message(const platform::IoResult& result,
                             std::string_view name) const {
  const std::string path = PathOf(name);
  if (path != name && result.message.starts_with(path))
    return std::string(name) + result.message.substr(path.size());
  return result.message;
}

}  // namespace morv::records
