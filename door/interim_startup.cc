// The interim line options and DOOR.SYS reading.
#include "door/interim_startup.h"

#include <sstream>

#include "common/basic_number.h"
#include "common/text.h"
#include "platform/dos_file.h"

namespace morv::door {

void ScanLineOptions(const std::string& tail, DoorState& state) {
  std::istringstream words(tail);
  std::string word;
  while (words >> word) {
    std::string upper = UpperCase(word);
    if (upper == "STDIO") state.LineKind = "STDIO";
    if (upper == "TELNET") state.TelnetFilter = 1;
    for (const char* key : {"SOCKET=", "HANDLE="}) {
      std::string k = key;
      if (upper.rfind(k, 0) == 0) {
        state.LineKind = "SOCKET";
        state.LineHandle = static_cast<int>(LeadingNumber(word.substr(k.size())));
        if (word.size() == k.size()) state.LineHandle = -1;
      }
    }
    if (upper.rfind("TTY=", 0) == 0) {
      state.LineKind = "TTY";
      state.LineDevice = word.substr(4);
    }
  }
}

std::string ReadDoorSysMinimal(DoorState& state, const platform::LocalTime& now) {
  std::optional<std::vector<std::string>> lines =
      platform::ReadTextLines(state.DropFilePath);
  if (!lines || lines->size() < 20)
    return "DOORSYS drop file ( " + state.DropFilePath + " ) cannot be read!";
  auto line = [&](int n) { return TrimRight((*lines)[n - 1]); };
  std::string port = line(1);
  state.CommPortName = port;
  if (port.rfind("COM0", 0) == 0) {
    state.ConnectSpeed = 1;
    state.CommPort = 0;
  } else {
    state.CommPort = port.size() > 3 ? port[3] - '0' : 0;
    state.ConnectSpeed = static_cast<int32_t>(LeadingNumber(line(2)));
  }
  state.DataBits = static_cast<int>(LeadingNumber(line(3)));
  state.UserName = line(10);
  state.Caller.UserName = state.UserName;
  size_t blank = state.UserName.find(' ');
  state.Caller.FirstName = blank == std::string::npos
                               ? state.UserName
                               : state.UserName.substr(0, blank + 1);
  state.MinutesGranted = static_cast<int>(LeadingNumber(line(19)));
  state.AnsiEnabled = line(20) == "GR" ? 1 : 0;
  state.SysopName = state.SysopFirstName + " " + state.SysopLastName;
  state.NodeNumber = 1;
  state.CallStartDay = now.day_number;
  state.CallEndMinute = now.MinuteOfDay() + state.MinutesGranted;
  state.DoorStartTime = now.TimeText().substr(0, 5);
  return "";
}

}  // namespace morv::door
