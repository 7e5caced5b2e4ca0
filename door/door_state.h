// DoorState and CallerRecord: the door variables shared by the door layers
// and, for the fields the game uses, by the game. Flags of the BBS hold -1
// for on and 0 for off; switches of the program hold 1 and 0.
#ifndef MORV_DOOR_DOOR_STATE_H_
#define MORV_DOOR_DOOR_STATE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace morv::door {

// The caller's BBS account fields from the drop file, written back at exit.
// Fields with a width in their comment have that width in PCBOARD.SYS; the
// text layouts carry every value back as it was read, uncut.
struct CallerRecord {
  std::string UserName;
  std::string FirstName;
  std::string CallerCity = std::string(24, ' ');  // 24
  std::string Password = std::string(12, ' ');    // 12
  std::string DataPhone = std::string(13, ' ');   // 13
  std::string HomePhone = std::string(13, ' ');   // 13
  std::string LastDateOn = std::string(20, ' ');  // 20
  std::string LastTimeOn = std::string(5, ' ');   // 5
  std::string ExpertFlag = std::string(1, ' ');   // 1
  std::string Protocol = std::string(5, ' ');     // 5
  int32_t SecurityLevel = 0;
  int16_t TimesOn = 0;
  int16_t ScreenLength = 0;
  int16_t UploadCount = 0;
  int16_t DownloadCount = 0;
  int16_t ConferenceNumber = 0;
  std::string Conferences = std::string(50, ' ');     // 50
  std::string ExpirationDate = std::string(20, ' ');  // 20
  double DownloadKToday = 0;
  double DownloadKLimit = 0;
  double BytesUploaded = 0;
  double BytesDownloaded = 0;
  double ByteLimit = 0;
  double BytesLeft = 0;
  std::string LogonTime = std::string(5, ' ');        // 5
  std::string PcbCarriedValue = std::string(4, ' ');  // PCBOARD.SYS offset 121
  // CALLINFO.BBS values the door only carries back.
  int16_t CallinfoLine9 = 0;
  int16_t CallinfoLine13 = 0;
  int16_t CallinfoLine24 = 0;
  double CallinfoLine14 = 0;
  std::string CallinfoLine21;
};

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
  int ActiveWindow = 1;

  // How the caller's line is reached, from the command line's whole-word
  // options or the DOOR32.SYS drop file. LineKind is "" (not chosen: the
  // default for a remote call), "STDIO", "SOCKET" or "TTY".
  std::string LineKind;
  int LineHandle = -1;     // SOCKET=n / HANDLE=n, or DOOR32.SYS line 2
  std::string LineDevice;  // TTY=path, or the device of a COM port
  int TelnetFilter = 0;    // TELNET: filter telnet commands from the caller
  std::string DropOption;  // DROP=path as given, "" when absent
  int NodeOption = 0;      // NODE=n, 0 when absent

  // The call.
  std::string UserName;
  CallerRecord Caller;
  int32_t ConnectSpeed = 1;  // 1 = local
  int MinutesGranted = 0;
  int CallEndMinute = 0;  // minute from the midnight before the call began
  long CallStartDay = 0;  // day number of that midnight
  int MinutesLeft = 0;
  std::string DoorStartTime;  // hh:mm
  int CommPort = 0;
  std::string CommPortName;
  int AnsiEnabled = 0;  // 0 plain, 1 ANSI, 2 AVATAR
  int DataBits = 8;
  int NodeNumber = 0;
  int DisplayFlag = 0;
  int PrinterFlag = 0;
  int LocalSound = 0;
  int CallerAlarm = 0;
  int SysopNextFlag = 0;
  int DosExitFlag = 0;
  int UserRecordNumber = 0;
  int CreditedMinutes = 0;
  int CallStartedLocal = 0;  // 1 when the drop file (or LOCAL) began it local

  // Output.
  int LocalEchoOff = 0;
  int CurrentForeground = 7;
  int CurrentBackground = 0;
  int CentreColumn = 0;
  std::string TimeCheck = "Y";
  int LineCount = 0;
  int NonStop = 0;

  // Input.
  std::string Reply;
  std::string AllowedKeys;
  std::string AllKeys;
  std::string EchoMask;
  int EchoOff = 0;
  int UpperCaseInput = 0;
  int SuppressInputNewline = 0;
  int InputColour = 11;
  int KeyboardTimeout = 300;
  int OneKeyInput = -1;

  // Door commands and files.
  std::string CommandWord;
  std::string CommandArg;
  std::string CommandResult;
  std::string FileNotFoundText = "File not found - Please report to sysop!";

  // Sysop keys and time warnings.
  int LastTimeWarning = 0;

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
