// The newspaper file.
#include "records/news_file.h"

#include "common/game_files.h"
#include "platform/dos_file.h"

namespace morv::records {
namespace {

bool Done(const GameDir& dir, const platform::IoResult& result,
          std::string* err) {
  if (result.ok()) return true;
  *err = dir.Message(result, kNewsFile);
  return false;
}

}  // namespace

bool NewsFile::Append(std::string_view line, std::string* err) {
  return Done(dir_, platform::AppendTextLine(dir_.PathOf(kNewsFile), line),
              err);
}

bool NewsFile::AppendAndRead(std::string_view line, std::string* content,
                             std::string* err) {
  return Done(dir_,
              platform::AppendTextLine(dir_.PathOf(kNewsFile), line, content),
              err);
}

bool NewsFile::Start(std::string_view first_line, std::string* err) {
  return Done(dir_,
              platform::WriteWholeFile(dir_.PathOf(kNewsFile),
                                       std::string(first_line) + "\r\n"),
              err);
}

}  // namespace morv::records
