// Texts of morv.cfg and morv.bat.
#include "setup/config_files.h"

#include "common/basic_number.h"

namespace morv::setup {
namespace {

std::string LockedOption(std::string_view locked_speed) {
  if (LeadingNumber(locked_speed) > 0)
    return " LOCKED:" + std::string(locked_speed);
  return "";
}

}  // namespace

bool IsComplete(const ConfigAnswers& answers) {
  for (const std::string& answer : answers)
    if (answer.empty()) return false;
  return true;
}

std::string ConfigText(const ConfigAnswers& answers) {
  std::string text;
  for (const std::string& answer : answers) text += answer + "\r\n";
  return text;
}

std::string BatchText(std::string_view keyword, std::string_view locked_speed) {
  return "MORV60.EXE MORV.CFG " + std::string(keyword) +
         LockedOption(locked_speed) + "\r\n";
}

std::string CommandLineHint(std::string_view keyword,
                            std::string_view locked_speed) {
  std::string line = "morv60 morv.cfg";
  if (!keyword.empty()) line += " " + std::string(keyword);
  return line + LockedOption(locked_speed);
}

}  // namespace morv::setup
