// PCBOARD.SYS, the fixed-layout drop file of PCBoard, in its two 128-byte
// layouts. A longer file (the newer 144-byte one) is read from its first
// 128 bytes and rewritten as a patched image of the whole file, keeping its
// length and every byte the door does not own.
//
// Layout "PCB14" (offsets from 0; texts fixed-width, integers 16-bit
// little-endian):
//    0  2  display flag ("-1" or "0 ")     40 12  password
//    2  2  printer flag                    78  2  minutes credited, integer
//    4  2  page-bell flag                  84 25  full name
//    6  2  caller-alarm flag              109  2  minutes left, integer
//    8  1  sysop flag: N next, X exit     111  1  node number, one byte
//   11  1  graphics: Y ANSI, 7 seven-bit  121  4  carried back unchanged
//   13  5  port speed; 0 uses the next    125  1  port digit (COMn:);
//   18  5  connect speed; "L..." local             "0" or " " local
//   23  2  user record number
//
// Layout "PCB121"/"PCB122" (the port is fixed by the type):
//    0-6   the four flags as above         56  1  graphics: Y ANSI
//    8  2  sysop flag: N next, X exit      70  2  user record number
//   10  4  speed; "L..." local             76  4  seconds left, single real
//   14 27  full name
#ifndef MORV_DOOR_PCBOARD_SYS_H_
#define MORV_DOOR_PCBOARD_SYS_H_

#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace morv::door {

inline constexpr size_t kPcboardSysSize = 128;

// Each returns "" and fills `call`, or an error naming the offset and what
// is wrong.
std::string ParsePcboardSys(std::string_view bytes, DropCall& call);
// `port` is 1 for "PCB121" and 2 for "PCB122".
std::string ParsePcboardSys12(std::string_view bytes, int port, DropCall& call);

// The file `old` with the door's fields written over it into `out`; an
// error when `old` is no longer a PCBOARD.SYS file.
std::string FormatPcboardSys(const DropCall& call, std::string_view old,
                             std::string& out);
std::string FormatPcboardSys12(const DropCall& call, std::string_view old,
                               std::string& out);

}  // namespace morv::door

#endif  // MORV_DOOR_PCBOARD_SYS_H_
