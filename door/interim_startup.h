// Until the drop-file readers and the line options of the command line
// arrive: the minimum a remote call needs to start (the line options and
// a DOOR.SYS with the caller's port, speed, name, time and graphics).
#ifndef MORV_DOOR_INTERIM_STARTUP_H_
#define MORV_DOOR_INTERIM_STARTUP_H_

#include <string>

#include "door/door_state.h"
#include "platform/clock.h"

namespace morv::door {

// Reads STDIO, SOCKET=n, HANDLE=n, TTY=path and TELNET from the tail as
// typed (paths keep their case) into the line fields of `state`.
void ScanLineOptions(const std::string& tail, DoorState& state);

// Reads the DOOR.SYS at DropFilePath; "" when read, else why not.
std::string ReadDoorSysMinimal(DoorState& state, const platform::LocalTime& now);

}  // namespace morv::door

#endif  // MORV_DOOR_INTERIM_STARTUP_H_
