// DOOR.SYS: one value per line. The door reads and owns lines 1 to 31;
// longer files (52 lines) keep every later line byte for byte.
//
//   1 port (COM1:; COM0: local)        17 last date on
//   2 speed                            18 seconds left
//   3 data bits                        19 minutes left
//   4 node                             20 GR ANSI; NG plain; 7E seven-bit
//   5 Y: speed locked at 19200         21 screen length
//   6 screen display Y/N               22 expert Y/N
//   7 printer Y/N                      23 conferences
//   8 page bell Y/N                    24 conference number
//   9 caller alarm Y/N                 25 expiration date
//  10 caller's name                    26 user record number
//  11 city                             27 protocol
//  12 home phone                       28 uploads
//  13 data phone                       29 downloads
//  14 password                         30 kilobytes today
//  15 security level                   31 kilobyte limit
//  16 times on
#ifndef MORV_DOOR_DOOR_SYS_H_
#define MORV_DOOR_DOOR_SYS_H_

#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace morv::door {

inline constexpr size_t kDoorSysLines = 31;

// "" with `call` filled, or an error naming the line and what is wrong.
std::string ParseDoorSys(std::string_view bytes, DropCall& call);

// The 31 lines written from `call` and the old file's lines 1, 2 and 5,
// in the old file's line ends, then the rest of the old file.
std::string FormatDoorSys(const DropCall& call, std::string_view old,
                          std::string& out);

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR_SYS_H_
