// CALLINFO.BBS: one value per line. The door reads 29 lines (31 for a
// speed code of 7) and rewrites lines 1 to 28; line 29 and everything
// after it (36 lines as Wildcat writes them) is kept byte for byte.
//
//   1 caller's name                   16 kilobytes today
//   2 speed code: 0 2400, 1 300,      17 home phone
//     2 1200, 3 9600, 4 19200,        18 last date on
//     5 local, 6 38400, 7 line 31     19 NOVICE or EXPERT
//   3 city                            20 protocol
//   4 security level                  21 carried back
//   5 minutes left                    22 times on
//   6 COLOR or MONO                   23 screen length
//   7 password                        24 carried back
//   8 user record number              25 uploads
//   9 carried back                    26 downloads
//  10 logon time hh:mm                27 data bits (7 or 8)
//  11 copied back                     28 LOCAL or REMOTE
//  12 conferences                     29 port (COM1)
//  13 carried back                    31 the speed, for code 7
//  14 carried back
//  15 kilobyte limit
#ifndef MORV_DOOR_CALLINFO_H_
#define MORV_DOOR_CALLINFO_H_

#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace morv::door {

inline constexpr size_t kCallinfoLines = 29;

std::string ParseCallinfo(std::string_view bytes, DropCall& call);
std::string FormatCallinfo(const DropCall& call, std::string_view old,
                           std::string& out);

}  // namespace morv::door

#endif  // MORV_DOOR_CALLINFO_H_
