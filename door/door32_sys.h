// DOOR32.SYS, the drop file that today's BBSes write for native doors: one
// value per line, 11 lines. It names the caller's line itself. The door
// reads it and never writes it back.
//
//   1 comm type: 0 local or standard     6 real name
//     input/output, 1 serial, 2 socket   7 alias (the caller's name here,
//   2 handle: the socket descriptor,       else the real name)
//     the COM port number, -1 for none   8 security level
//   3 speed                              9 minutes left
//   4 BBS name                          10 emulation: 0 ASCII, 1 ANSI,
//   5 user record number                   2 AVATAR, 3 RIP, 4 MAX
//                                       11 node
#ifndef MORV_DOOR_DOOR32_SYS_H_
#define MORV_DOOR_DOOR32_SYS_H_

#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace morv::door {

inline constexpr size_t kDoor32SysLines = 11;

// A remote call: comm type 0 gives LineKind "STDIO", 1 "TTY" with the COM
// port's device, 2 "SOCKET" with the handle.
std::string ParseDoor32Sys(std::string_view bytes, DropCall& call);

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR32_SYS_H_
