// Texts of the door that the end-to-end tests wait for, as the programs
// show them.
#ifndef MORV_TESTS_E2E_DOOR_TEXTS_H_
#define MORV_TESTS_E2E_DOOR_TEXTS_H_

#include <string>

namespace morv::e2e {

// DOOR.SYS of a remote caller, John Smith, on COM1 at 38400 with 60
// minutes and no graphics: its 31 lines, then "line 32" and on up to
// `last_line` (so that a rewrite has lines to keep after its own).
inline std::string RemoteDoorSys(int last_line = 31) {
  const char* lines[] = {
      "COM1:",    "38400",  "8",  "1",          "N",           "Y",
      "N",        "Y",      "Y",  "JOHN SMITH", "Springfield", "555-1234",
      "555-4321", "SECRET", "10", "5",          "01-01-24",    "3600",
      "60",       "NG",     "24", "N",          "1",           "0",
      "12-31-99", "7",      "Z",  "0",          "0",           "0",
      "0"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  for (int line = 32; line <= last_line; ++line)
    text += "line " + std::to_string(line) + "\r\n";
  return text;
}

inline constexpr char kNameQuestion[] =
    "Please enter your full complete name? ";
inline constexpr char kAnsiQuestion[] = "Do you want ANSI graphics (Y/N)? ";
inline constexpr char kPressAnyKey[] = "Press [ANY KEY] to continue:";
// The same prompt as its row reads: centred on the page.
inline constexpr char kPressAnyKeyRow[] =
    "                         Press [ANY KEY] to continue:";
inline constexpr char kMusicQuestion[] =
    "I just played some music, did you hear it? [Y/n]";
inline constexpr char kPlainPrompt[] =
    "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <";
inline constexpr char kAnsiPrompt[] =
    "Enter a command [a,c,d,h,n,p,q,r,s,u,v,x,=,?]: <";
inline constexpr char kQuitQuestion[] = "Are you sure you want to quit? [Y/n]";
inline constexpr char kKeyPrompt[] = "Hit any <KEY> to continue...";

}  // namespace morv::e2e

#endif  // MORV_TESTS_E2E_DOOR_TEXTS_H_
