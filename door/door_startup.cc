// Door start-up: the command tail, the configuration file, the door
// defaults, and the caller's details: the drop file of the BBS, or the
// console log-in of a local call.
#include "common/text.h"
#include "door/command_tail.h"
#include "door/door.h"
#include "door/drop_file.h"
#include "door/drop_layouts.h"
#include "platform/dos_file.h"

namespace morv::door {
namespace {

constexpr const char* kExample1 =
    "Example: DOOR DOORCONF.CFG        (for local or remote use)";
constexpr const char* kExample2 =
    "         DOOR DOORCONF.CFG LOCAL  (for local mode use)";

// Seven short lines: a file far longer than this is not the configuration.
constexpr size_t kMaxConfigurationBytes = 64 * 1024;

}  // namespace

void Door::UsageFailure(const std::string& first) {
  screen_.Colour(12, 0);
  screen_.Print(first, true);
  log_.Write("start-up failed: " + first);
  screen_.Colour(14, 0);
  screen_.Print(kExample1, true);
  screen_.Print(kExample2, true);
  farewell_ = first + "\n" + kExample1 + "\n" + kExample2 + "\n";
  console_.Present();
  throw ProgramEnd(1);
}

void Door::ReadConfiguration(const std::string& word,
                             const std::string& typed) {
  // Read first; only a file that cannot be read is looked at more closely.
  // The open tries the name as spelled and matches it against its
  // directory only on a miss, so a file that is there costs no look first.
  // A name that leads to a device is read no further than the limit.
  const std::string path(typed);
  std::optional<platform::FileStart> file =
      platform::ReadFileUpTo(path, kMaxConfigurationBytes);
  if (!file) {
    if (!platform::FileExists(path))
      StartupFailure("Configuration file ( " + word + " ) not found!");
    if (platform::IsDirectory(path))
      StartupFailure("Configuration file ( " + word +
                     " ) is a directory, not a file!");
    StartupFailure("Configuration file ( " + word + " ) cannot be read!");
  }
  if (file->more)
    StartupFailure(
        "Configuration file ( " + TrimRight(word) + " ) is not one: it is " +
        (file->length >= 0 ? std::to_string(file->length)
                           : "over " + std::to_string(kMaxConfigurationBytes)) +
        " bytes long. Run morvcfg to write it again.");
  std::vector<std::string> lines = SplitDropLines(file->bytes).lines;
  if (lines.size() < 7)
    StartupFailure("Configuration file ( " + TrimRight(word) + " ) has only " +
                   std::to_string(lines.size()) +
                   " lines; it needs 7. Run morvcfg to write it again.");
  state.ConfigurationFile = TrimRight(word);
  state.DropFilePath = lines[0];
  state.BoardName = lines[1];
  state.SysopFirstName = lines[2];
  state.SysopLastName = lines[3];
  state.ConfigurationLines = std::move(lines);
}

void Door::DoorStartup(const std::string& command_tail) {
  state.VideoSegment = 0xB800;
  state.BbsType = "PCB14";
  // The whole-word options keep their values' case and never reach the
  // keyword scan, so a path such as /srv/localdoors/ selects nothing.
  LineOptions options = TakeLineOptions(TrimLeft(command_tail));
  std::string tail = UpperCase(TrimLeft(options.Rest));

  size_t blank = tail.find(' ');
  std::string word =
      blank == std::string::npos ? tail : tail.substr(0, blank + 1);
  tail.erase(0, word.size());

  if (!options.Error.empty())
    StartupFailure("Command line: " + options.Error + ".");
  if (word.empty()) UsageFailure("No configuration file given!");
  if (word == "LOCAL")
    UsageFailure("Must still include a configuration file for local mode use!");
  // The name as typed finds a file of that exact name at once; only
  // another case needs the directory searched.
  ReadConfiguration(word, TrimLeft(options.Rest).substr(0, word.size()));
  // DROP= names this node's drop file in place of configuration line 1.
  if (!options.Drop.empty()) state.DropFilePath = options.Drop;

  std::string drop_type =
      TypeFromDropFilePath(state.DropFilePath, state.BbsType);
  TailSettings settings = ScanCommandTail(tail, drop_type);
  state.BbsType = settings.BbsType;
  state.IrqToken = settings.IrqToken;
  state.AddressToken = settings.AddressToken;
  state.LockedSpeed = settings.LockedSpeed;
  // File sharing is always there, so the node is a network node.
  state.NetworkMode = 1;
  state.DropOption = options.Drop;
  state.NodeOption = options.Node;
  state.LineKind = options.LineKind;
  state.LineHandle = options.LineHandle;
  state.LineDevice = options.LineDevice;
  state.TelnetFilter = options.Telnet ? 1 : 0;
  state.IdleSeconds = options.IdleSeconds;
  state.CallerCharset = options.Charset == "UTF8"   ? Charset::kUtf8
                        : options.Charset == "AUTO" ? Charset::kAuto
                                                    : Charset::kCp437;
  state.AnsiMusic = options.AnsiMusic ? 1 : 0;
  // LOCAL beside a drop file named by DROP= plays that file's caller at the
  // console; without DROP= it is the console log-in.
  bool force_local = false;
  if (state.BbsType == "LOCAL" && !options.Drop.empty()) {
    state.BbsType = drop_type;
    force_local = true;
  }

  state.Call.Caller.LogonTime = clock_.Now().TimeText().substr(0, 5);

  if (state.BbsType == "LOCAL") {
    std::string why;
    if (!console_.ClaimTerminal(why)) StartupFailure(why);
    LocalLogin();
    state.Call.StartedLocal = true;
    if (state.NodeOption > 0) state.Call.NodeNumber = state.NodeOption;
  } else {
    ReadDropFile(force_local);
  }
  LogStart();
  WarnOfNetworkFs();
}

void Door::ReadDropFile(bool force_local) {
  state.SysopName = state.SysopFirstName + " " + state.SysopLastName;
  const std::string& path = state.DropFilePath;
  // Read no further than a drop file can reach: a name that leads to a
  // device or a stream must not be read for ever. The open matches the
  // name against its directory only when it misses as spelled.
  std::optional<platform::FileStart> file =
      platform::ReadFileUpTo(path, static_cast<size_t>(kMaxDropFileBytes));
  if (file && file->more)
    StartupFailure("Drop file ( " + path + " ) is not a drop file: it is " +
                   (file->length >= 0
                        ? std::to_string(file->length)
                        : "over " + std::to_string(kMaxDropFileBytes)) +
                   " bytes long, and a drop file is never over " +
                   std::to_string(kMaxDropFileBytes) + ".");
  if (!file) {
    if (!platform::FileExists(path) || platform::IsDirectory(path))
      StartupFailure("Could not find ( " + path + " )!");
    StartupFailure("Drop file ( " + path + " ) cannot be read!");
  }
  const std::string& bytes = file->bytes;

  drop_file_bytes_ = bytes;
  DropCall call;
  std::string error = LayoutOf(state.BbsType).parse(bytes, state.BbsType, call);
  if (!error.empty())
    StartupFailure("Drop file ( " + path + " ) " +
                   (error.rfind("has ", 0) == 0 || error.rfind("is ", 0) == 0
                        ? ""
                        : "at ") +
                   error + ".");

  if (force_local) {
    call.ConnectSpeed = 1;
    call.CommPort = 0;
  }
  // Only CALLINFO.BBS gives a logon time; the others keep the start time.
  if (Trim(call.Caller.LogonTime).empty())
    call.Caller.LogonTime = state.Call.Caller.LogonTime;
  call.StartedLocal = call.ConnectSpeed == 1;
  if (state.NodeOption > 0) call.NodeNumber = state.NodeOption;
  // The command line's choice of line stands over the drop file's; a local
  // call has none.
  if (call.ConnectSpeed == 1) {
    call.LineKind.clear();
    call.LineHandle = -1;
    call.LineDevice.clear();
  } else if (!state.LineKind.empty()) {
    call.LineKind = state.LineKind;
    call.LineHandle = state.LineHandle;
    call.LineDevice = state.LineDevice;
  }
  state.Call = call;

  if (state.Call.ConnectSpeed == 1) {
    std::string why;
    if (!console_.ClaimTerminal(why))
      StartupFailure("Drop file ( " + path +
                     " ) describes a local call: " + why);
  } else {
    OpenCallerLine();
  }

  call_clock_.Start(state.Call.MinutesGranted);
  state.Call.MinutesLeft = call_clock_.MinutesUntilEnd();
  state.DoorStartTime = clock_.Now().TimeText().substr(0, 5);
  // From here the call's times are known: however the visit ends, local
  // or remote, the player is saved and the drop file written back.
  call_begun_ = true;
  local_echo_off_ = false;
  foreground_ = 7;
}

std::string Door::AskAtLogin(const std::string& question, int colour) {
  // The call's end is not known yet, so the questions are read here
  // without the time checks of the input layer.
  screen_.Colour(colour, 0);
  screen_.Print(question + "? ");
  screen_.Colour(kInputColour, 0);
  std::string line;
  for (;;) {
    CheckTermination();
    std::string key = console_.PollKey();
    if (key.empty()) {
      WaitBriefly(60000);  // a key, a hang-up or a signal ends it
    } else if (key == "\r") {
      break;
    } else if (key == "\b") {
      if (!line.empty()) {
        line.pop_back();
        screen_.EraseChar();
      }
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
               key[0] != '\x7f' && key[0] != '@' && line.size() < 70) {
      line += key;
      screen_.Print(key);
    }
  }
  screen_.Print("\r\n");
  return line;
}

void Door::LocalLogin() {
  DropCall& call = state.Call;
  state.SysopName = state.SysopFirstName + " " + state.SysopLastName;
  call.DataBits = 8;
  call.ConnectSpeed = 1;
  call.UserRecordNumber = 0;
  call.Caller.ConferenceNumber = 0;

  screen_.Clear();
  // The name reaches other players through the news and the bulletin.
  call.Caller.UserName = CleanText(
      UpperCase(AskAtLogin("Please enter your full complete name", 14)));
  call.Caller.FirstName = FirstNameOf(call.Caller.UserName, false);
  std::string ansi =
      UpperCase(AskAtLogin("Do you want ANSI graphics (Y/N)", 10));
  call.AnsiEnabled = !ansi.empty() && ansi[0] == 'Y' ? 1 : 0;

  call.MinutesGranted = 500;
  call.CommPort = 0;
  call_clock_.Start(call.MinutesGranted);
  call.MinutesLeft = call_clock_.MinutesUntilEnd();
  state.DoorStartTime = clock_.Now().TimeText().substr(0, 5);
  call_begun_ = true;

  call.LocalSound = -1;
  call.CallerAlarm = -1;
  call.DisplayFlag = 0;
  call.PrinterFlag = 0;
  call.NodeNumber = 1;
  local_echo_off_ = false;
  foreground_ = 7;
}

}  // namespace morv::door
