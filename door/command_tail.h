// The command tail of the door: the BBS type keywords and the serial port
// options that follow the configuration file's name, and the BBS type that
// the drop file's name implies.
#ifndef MORV_DOOR_COMMAND_TAIL_H_
#define MORV_DOOR_COMMAND_TAIL_H_

#include <cstdint>
#include <string>

namespace morv::door {

struct TailSettings {
  std::string BbsType;
  std::string IrqToken;      // "IRQ=5", or empty
  std::string AddressToken;  // "ADDR=&H2E8", or empty
  int32_t LockedSpeed = 0;
  bool Ps2 = false;
  bool Network = false;
  std::string Rest;  // what no keyword took, trimmed
};

// The type that the drop file's name implies, without regard to case, as
// BBSes write these names in capitals or small letters: PCBOARD.SYS
// "PCB14", DOOR.SYS "DOORSYS", CALLINFO.BBS "WILDCAT", DORINFOx.DEF "RBBS"
// and DOOR32.SYS "DOOR32". Only the name counts, not its directories.
std::string TypeFromDropFilePath(const std::string& path,
                                 const std::string& default_type);

// The keyboard limit without IDLE=, and the range IDLE= takes.
inline constexpr int kDefaultIdleSeconds = 300;
inline constexpr int kMinIdleSeconds = 30, kMaxIdleSeconds = 3600;

// The whole-word options of the command line, taken out before the tail is
// upper-cased and scanned, with their values in their own case:
// DROP=path, NODE=n, STDIO, SOCKET=n and HANDLE=n, TTY=path, TELNET and
// IDLE=seconds, UTF8 and CHARSET=CP437|UTF8|AUTO (the caller's character
// set) and MUSIC=ANSI|NONE; and the short switches that BBSes pass to native
// doors, -D path (DROP=), -N n (NODE=), -H n (HANDLE=) and -L (LOCAL), each
// with its value as the next word or joined to it ("-N2"), in either case.
struct LineOptions {
  std::string Drop;      // "" when absent
  int Node = 0;          // 0 when absent
  std::string LineKind;  // "", "STDIO", "SOCKET" or "TTY"
  int LineHandle = -1;
  std::string LineDevice;
  bool Telnet = false;
  int IdleSeconds = kDefaultIdleSeconds;  // the keyboard limit
  std::string Charset = "CP437";          // "CP437", "UTF8" or "AUTO"
  bool AnsiMusic = false;                 // MUSIC=ANSI
  // The tail without them; -L leaves LOCAL at its end for the keyword scan.
  std::string Rest;
  std::string Error;  // what is wrong with a value; "" when all is well
};
LineOptions TakeLineOptions(const std::string& tail);

// Scans the upper-cased tail (without the configuration file's name) for
// the keywords in their fixed order. Each keyword is found anywhere, also
// inside a longer word, and is cut out before the next is looked for; a
// later type keyword overrides an earlier one and the type given.
TailSettings ScanCommandTail(std::string tail, const std::string& type);

}  // namespace morv::door

#endif  // MORV_DOOR_COMMAND_TAIL_H_
