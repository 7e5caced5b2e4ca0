// Construction of the door: its parts on the console and the clock, and
// the defaults that every door operation relies on before the drop file is
// read.
#include "door/door.h"

#include <cstdio>

#include "platform/dos_file.h"
#include "platform/network_fs.h"
#include "platform/random.h"

namespace morv::door {

Door::Door(platform::Console& console, platform::Clock& clock)
    : console_(console),
      clock_(clock),
      screen_(console.Page(), [&console] { console.Bell(); }),
      line_(console, clock),
      call_clock_(clock),
      log_(clock),
      random_state_(platform::RandomSeed()) {
  state.Call.ConnectSpeed = 1;
}

// Out of line: the rewrite's temporary file is a type the header only
// names. Should the visit end without the rewrite, the file goes with it.
Door::~Door() = default;

void Door::KeepMessage(const std::string& message) {
  kept_ += message + "\n";
  log_.Write("error: " + message);
}

void Door::ReportFault(const std::string& message) {
  TellSysop("error", message);
}

void Door::WarnOfNetworkFs() {
  // The BBS starts the door in the game's directory.
  std::string notice = NetworkFsNotice(platform::ExamineNetworkFs("."));
  if (notice.empty()) return;
  size_t colon = notice.find(": ");
  TellSysop(notice.substr(0, colon).c_str(), notice.substr(colon + 2));
}

void Door::TellSysop(const char* kind, const std::string& message) {
  log_.Write(std::string(kind) + ": " + message);
  // A console on the terminal would have its page torn by a line written
  // across it; the message waits for the terminal to be itself again.
  if (console_.HasTerminal()) {
    kept_ += message + "\n";
  } else {
    std::fputs(("morv60: " + message + "\n").c_str(), stderr);
    std::fflush(stderr);
  }
}

void Door::LogStart() {
  const DropCall& call = state.Call;
  std::string line;
  if (call.ConnectSpeed == 1) {
    line = "the console (local call)";
  } else {
    if (call.LineKind == "SOCKET")
      line = "socket " + std::to_string(call.LineHandle);
    else if (call.LineKind == "TTY")
      line = "serial line " + (call.LineDevice.empty()
                                   ? "COM" + std::to_string(call.CommPort)
                                   : call.LineDevice);
    else
      line = "standard input and output";
    line += " at " + std::to_string(call.ConnectSpeed) + " bps";
  }
  log_.SetNode(call.NodeNumber);
  std::string from =
      state.BbsType == "LOCAL"
          ? std::string("console log-in")
          : "drop file " + state.DropFilePath + " (" + state.BbsType + ")";
  // Written once the caller's first screen has left (or before any line
  // that follows it): a new log file is not made in the caller's time.
  log_.Hold("start: caller " + call.Caller.UserName + ", line " + line + ", " +
            from);
}

}  // namespace morv::door
