// DORINFOx.DEF: one value per line, 12 lines the door owns; a 13th line
// (and anything after) is kept byte for byte.
//
//   1 board name                      7 first name
//   2 sysop's first name              8 last name
//   3 sysop's last name               9 city
//   4 port (COM1; COM0 local)        10 graphics: 0 plain, 1 ANSI, 2 AVATAR
//   5 speed line "2400 BAUD,N,8,1";  11 security level
//     speed 0 is local               12 minutes left
//   6 a number the door keeps
#ifndef MORV_DOOR_DORINFO_H_
#define MORV_DOOR_DORINFO_H_

#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace morv::door {

inline constexpr size_t kDorinfoLines = 12;

std::string ParseDorinfo(std::string_view bytes, DropCall& call);
std::string FormatDorinfo(const DropCall& call, std::string_view old,
                          std::string& out);

}  // namespace morv::door

#endif  // MORV_DOOR_DORINFO_H_
