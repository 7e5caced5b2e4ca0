// DoorState: the door's variables that the game reads or sets, the
// caller's call as the drop file (or the console log-in) gave it, and the
// start-up settings. Flags of the BBS hold -1 for on and 0 for off;
// switches of the program hold 1 and 0.
#ifndef MORV_DOOR_DOOR_STATE_H_
#define MORV_DOOR_DOOR_STATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "door/caller_line.h"
#include "door/command_tail.h"
#include "door/drop_file.h"

namespace morv::door {

struct DoorState {
  // Start-up: command line and configuration file.
  std::string ConfigurationFile;
  std::vector<std::string> ConfigurationLines;  // the whole file, line by line
  std::string BbsType = "PCB14";
  std::string DropFilePath;
  std::string BoardName;
  std::string SysopFirstName;
  std::string SysopLastName;
  std::string SysopName;
  std::string IrqToken;
  std::string AddressToken;
  int32_t LockedSpeed = 0;
  int NetworkMode = 1;  // file sharing is always there
  uint16_t VideoSegment = 0xB800;

  // The command line's choice of the caller's line, from its whole-word
  // options: LineKind is "" (not chosen: the drop file's, else standard
  // input/output), "STDIO", "SOCKET" or "TTY".
  std::string LineKind;
  int LineHandle = -1;     // SOCKET=n / HANDLE=n
  std::string LineDevice;  // TTY=path
  int TelnetFilter = 0;    // TELNET: filter telnet commands from the caller
  Charset CallerCharset = Charset::kCp437;  // UTF8, CHARSET=
  int AnsiMusic = 0;       // MUSIC=ANSI: music goes to the caller's terminal
  std::string DropOption;  // DROP=path as given, "" when absent
  int NodeOption = 0;      // NODE=n, 0 when absent
  int IdleSeconds = kDefaultIdleSeconds;  // IDLE=: the keyboard limit

  // The call: the caller and his line as read, ConnectSpeed 1 once the call
  // is local (from the start, or after the carrier was lost), the minutes
  // left as last counted.
  DropCall Call;
  std::string DoorStartTime;  // hh:mm

  // Output.
  int NonStop = 0;  // 1: listings run on without stop keys or More prompts
  std::string FileNotFoundText = "File not found - Please report to sysop!";

  // Set by the game.
  std::string ProgramName;
  std::string ProgramVersion;
  std::string ClosingLine1;
  std::string ClosingLine2;
  int RaiseOnCarrierLoss = 0;
  int CallAborted = 0;
};

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR_STATE_H_
