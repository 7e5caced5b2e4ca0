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

// The type that line 1 of the configuration file (the drop file's path)
// implies; the test is case-sensitive, as BBSes write these names in
// capitals.
std::string TypeFromDropFilePath(const std::string& path,
                                 const std::string& default_type);

// Scans the upper-cased tail (without the configuration file's name) for
// the keywords in their fixed order. Each keyword is found anywhere, also
// inside a longer word, and is cut out before the next is looked for; a
// later type keyword overrides an earlier one and the type given.
TailSettings ScanCommandTail(std::string tail, const std::string& type);

}  // namespace morv::door

#endif  // MORV_DOOR_COMMAND_TAIL_H_
