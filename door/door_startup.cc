// Door start-up: the command tail, the configuration file, the door
// defaults, and the caller's details (the console log-in of a local call).
#include "common/text.h"
#include "door/command_tail.h"
#include "door/door.h"
#include "door/interim_startup.h"
#include "platform/dos_file.h"

namespace morv::door {
namespace {

constexpr const char* kExample1 =
    "Example: DOOR DOORCONF.CFG        (for local or remote use)";
constexpr const char* kExample2 =
    "         DOOR DOORCONF.CFG LOCAL  (for local mode use)";

}  // namespace

void Door::ReadConfiguration(const std::string& word) {
  if (platform::IsDirectory(word))
    StartupFailure("Configuration file ( " + word + " ) is a directory, not a file!");
  std::optional<std::vector<std::string>> lines = platform::ReadTextLines(word);
  if (!lines) StartupFailure("Configuration file ( " + word + " ) cannot be read!");
  if (lines->size() < 7)
    StartupFailure("Configuration file ( " + TrimRight(word) + " ) has only " +
                   std::to_string(lines->size()) +
                   " lines; it needs 7. Run morvcfg to write it again.");
  state.ConfigurationFile = TrimRight(word);
  state.ConfigurationLines = *lines;
  state.DropFilePath = (*lines)[0];
  state.BoardName = (*lines)[1];
  state.SysopFirstName = (*lines)[2];
  state.SysopLastName = (*lines)[3];
}

void Door::DoorStartup(const std::string& command_tail) {
  state.VideoSegment = 0xB800;
  state.ActiveWindow = 1;
  state.BbsType = "PCB14";
  std::string tail = UpperCase(TrimLeft(command_tail));

  size_t blank = tail.find(' ');
  std::string word = blank == std::string::npos ? tail : tail.substr(0, blank + 1);
  tail.erase(0, word.size());

  auto usage = [this](const std::string& first) {
    LocalColour(12, 0);
    LocalPrint(std::string(first), 1);
    LocalColour(14, 0);
    LocalPrint(kExample1, 1);
    LocalPrint(kExample2, 1);
    farewell_ = first + "\n" + kExample1 + "\n" + kExample2 + "\n";
    console_.Present();
    throw ProgramEnd(1);
  };
  if (word.empty()) usage("No configuration file given!");
  if (word == "LOCAL") usage("Must still include a configuration file for local mode use!");
  if (!platform::FileExists(word))
    StartupFailure("Configuration file ( " + word + " ) not found!");
  ReadConfiguration(word);

  TailSettings settings = ScanCommandTail(
      tail, TypeFromDropFilePath(state.DropFilePath, state.BbsType));
  state.BbsType = settings.BbsType;
  state.IrqToken = settings.IrqToken;
  state.AddressToken = settings.AddressToken;
  state.LockedSpeed = settings.LockedSpeed;
  // File sharing is always there, so the node is a network node.
  state.NetworkMode = 1;

  SetInputDefaults();
  state.Caller.LogonTime = clock_.Now().TimeText().substr(0, 5);

  if (state.BbsType == "LOCAL") {
    std::string why;
    if (!console_.ClaimTerminal(why)) StartupFailure(why);
    LocalLogin();
  } else if (state.BbsType == "DOORSYS") {
    ScanLineOptions(command_tail, state);
    std::string why = ReadDoorSysMinimal(state, clock_.Now());
    if (!why.empty()) StartupFailure(why);
    state.MinutesLeft = MinutesUntilEnd();
    if (state.ConnectSpeed != 1) {
      OpenCallerLine();
    } else if (!console_.ClaimTerminal(why)) {
      StartupFailure(why);
    }
  } else {
    StartupFailure("This door reads DOOR.SYS only so far (BBS type " +
                   state.BbsType + "); add DOORSYS or LOCAL to the command line.");
  }
  state.CreditedMinutes = 0;
}

void Door::LocalLogin() {
  state.DataBits = 8;
  state.SysopName = state.SysopFirstName + " " + state.SysopLastName;
  state.ConnectSpeed = 1;
  state.UserRecordNumber = 0;
  state.Caller.ConferenceNumber = 0;

  // The call's end is not known yet, so the questions are read here
  // without the time checks of the input layer.
  auto ask = [this](const std::string& question, int colour) {
    LocalColour(colour, 0);
    WriteLocal(question + "? ");
    LocalColour(state.InputColour, 0);
    std::string line;
    for (;;) {
      CheckTermination();
      std::string key = console_.PollKey();
      if (key.empty()) {
        WaitBriefly(100);
      } else if (key == "\r") {
        break;
      } else if (key == "\b") {
        if (!line.empty()) {
          line.pop_back();
          WriteLocal("\b \b");
        }
      } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
                 line.size() < 70) {
        line += key;
        WriteLocal(key);
      }
    }
    WriteLocal("\r\n");
    return line;
  };

  windows_.Clear(1);
  state.UserName = UpperCase(ask("Please enter your full complete name", 14));
  state.Caller.UserName = state.UserName;
  size_t blank = state.UserName.find(' ');
  state.Caller.FirstName =
      blank == std::string::npos ? state.UserName : state.UserName.substr(0, blank);
  std::string ansi = UpperCase(ask("Do you want ANSI graphics (Y/N)", 10));
  state.AnsiEnabled = !ansi.empty() && ansi[0] == 'Y' ? 1 : 0;

  state.MinutesGranted = 500;
  state.CommPort = 0;
  platform::LocalTime now = clock_.Now();
  state.CallStartDay = now.day_number;
  state.CallEndMinute = now.MinuteOfDay() + state.MinutesGranted;
  state.MinutesLeft = MinutesUntilEnd();
  state.DoorStartTime = now.TimeText().substr(0, 5);
  call_times_known_ = true;

  state.LocalSound = -1;
  state.CallerAlarm = -1;
  state.DisplayFlag = 0;
  state.PrinterFlag = 0;
  state.NodeNumber = 1;
  state.LocalEchoOff = 0;
  state.CurrentForeground = 7;
}

}  // namespace morv::door
