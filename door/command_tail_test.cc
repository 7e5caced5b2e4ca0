// The command tail's keywords and the type implied by the drop file's name.
#include "door/command_tail.h"

#include <gtest/gtest.h>

namespace morv::door {
namespace {

TEST(ScanCommandTail, Keywords) {
  struct {
    std::string tail;
    std::string type, irq, address;
    int locked;
    bool network;
  } cases[] = {
      {"", "PCB14", "", "", 0, false},
      {"RBBS LOCKED:19200", "RBBS", "", "", 19200, false},
      {"RBBS LOCAL", "RBBS", "", "", 0, false},  // LOCAL is found first
      {"NONLOCAL", "LOCAL", "", "", 0, false},
      {"IRQ=5 ADDR=&H2E8 DOORSYS", "DOORSYS", "IRQ=5", "ADDR=&H2E8", 0, false},
      {"LOCKED:ABC NETWORK", "PCB14", "", "", 0, true},
      {"PCB122 PCB121", "PCB122", "", "", 0, false},
      {"WILDCAT", "WILDCAT", "", "", 0, false},
  };
  for (const auto& c : cases) {
    TailSettings s = ScanCommandTail(c.tail, "PCB14");
    EXPECT_EQ(c.type, s.BbsType) << c.tail;
    EXPECT_EQ(c.irq, s.IrqToken) << c.tail;
    EXPECT_EQ(c.address, s.AddressToken) << c.tail;
    EXPECT_EQ(c.locked, s.LockedSpeed) << c.tail;
    EXPECT_EQ(c.network, s.Network) << c.tail;
  }
}

TEST(TypeFromDropFilePath, IsCaseSensitive) {
  struct {
    std::string path, want;
  } cases[] = {
      {"C:\\BBS\\PCBOARD.SYS", "PCB14"},
      {"C:\\BBS\\DOOR.SYS", "DOORSYS"},
      {"c:\\bbs\\door.sys", "PCB14"},
      {"/bbs/node1/CALLINFO.BBS", "WILDCAT"},
      {"DORINFO1.DEF", "RBBS"},
      {"somewhere/else", "PCB14"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, TypeFromDropFilePath(c.path, "PCB14")) << c.path;
}

}  // namespace
}  // namespace morv::door
