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

TEST(TypeFromDropFilePath, ByNameInAnyCase) {
  struct {
    std::string path, want;
  } cases[] = {
      {"C:\\BBS\\PCBOARD.SYS", "PCB14"},
      {"C:\\BBS\\DOOR.SYS", "DOORSYS"},
      {"c:\\bbs\\door.sys", "DOORSYS"},
      {"/srv/bbs/node2/Door32.Sys", "DOOR32"},
      {"/srv/bbs/node2/dorinfo2.def", "RBBS"},
      {"/srv/dorinfo/PCBOARD.SYS",
       "PCB14"},  // a directory's name does not count
      {"/bbs/node1/CALLINFO.BBS", "WILDCAT"},
      {"DORINFO1.DEF", "RBBS"},
      {"somewhere/else", "PCB14"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, TypeFromDropFilePath(c.path, "PCB14")) << c.path;
}

TEST(TakeLineOptions, WholeWordsWithTheirValuesCase) {
  struct {
    std::string tail;
    std::string drop, kind, device, rest, error;
    int node, handle;
    bool telnet;
  } cases[] = {
      {"morv.cfg DROP=/srv/localdoors/Node2/DOOR.SYS NODE=2 LOCKED:38400",
       "/srv/localdoors/Node2/DOOR.SYS", "", "", "morv.cfg LOCKED:38400", "", 2,
       -1, false},
      {"drop=/bbs/door32.sys morv.cfg", "/bbs/door32.sys", "", "", "morv.cfg",
       "", 0, -1, false},
      {"morv.cfg SOCKET=5 TELNET", "", "SOCKET", "", "morv.cfg", "", 0, 5,
       true},
      {"morv.cfg handle=9", "", "SOCKET", "", "morv.cfg", "", 0, 9, false},
      {"morv.cfg stdio LOCAL", "", "STDIO", "", "morv.cfg LOCAL", "", 0, -1,
       false},
      {"morv.cfg TTY=/dev/ttyUSB0", "", "TTY", "/dev/ttyUSB0", "morv.cfg", "",
       0, -1, false},
      {"morv.cfg NONLOCAL DROPS", "", "", "", "morv.cfg NONLOCAL DROPS", "", 0,
       -1, false},
      {"morv.cfg NODE=two", "", "", "", "morv.cfg",
       "NODE= needs a number from 1 to 65535, not \"two\"", 0, -1, false},
      {"morv.cfg SOCKET=", "", "SOCKET", "", "morv.cfg",
       "SOCKET= needs a number from 0 to 65535, not \"\"", 0, 0, false},
      {"morv.cfg DROP=", "", "", "", "morv.cfg",
       "DROP= needs a path after the \"=\"", 0, -1, false},
  };
  for (const auto& c : cases) {
    LineOptions o = TakeLineOptions(c.tail);
    EXPECT_EQ(c.drop, o.Drop) << c.tail;
    EXPECT_EQ(c.kind, o.LineKind) << c.tail;
    EXPECT_EQ(c.device, o.LineDevice) << c.tail;
    EXPECT_EQ(c.rest, o.Rest) << c.tail;
    EXPECT_EQ(c.error, o.Error) << c.tail;
    EXPECT_EQ(c.node, o.Node) << c.tail;
    EXPECT_EQ(c.handle, o.LineHandle) << c.tail;
    EXPECT_EQ(c.telnet, o.Telnet) << c.tail;
  }
}

// The caller's character set and music are whole words too: a word that
// merely holds UTF8, such as a path, is no option.
TEST(TakeLineOptions, CharsetAndMusic) {
  struct {
    std::string tail;
    std::string charset;
    bool music;
    std::string rest, error;
  } cases[] = {
      {"morv.cfg", "CP437", false, "morv.cfg", ""},
      {"morv.cfg utf8", "UTF8", false, "morv.cfg", ""},
      {"morv.cfg CHARSET=auto SOCKET=4", "AUTO", false, "morv.cfg", ""},
      {"morv.cfg UTF8 CHARSET=CP437", "CP437", false, "morv.cfg", ""},
      {"morv.cfg MUSIC=ANSI", "CP437", true, "morv.cfg", ""},
      {"morv.cfg MUSIC=none", "CP437", false, "morv.cfg", ""},
      {"morv.cfg DROP=/bbs/UTF8/door.sys XUTF8", "CP437", false,
       "morv.cfg XUTF8", ""},
      {"morv.cfg CHARSET=latin1", "CP437", false, "morv.cfg",
       "CHARSET= needs CP437, UTF8 or AUTO, not \"latin1\""},
      {"morv.cfg MUSIC=", "CP437", false, "morv.cfg",
       "MUSIC= needs ANSI or NONE, not \"\""},
  };
  for (const auto& c : cases) {
    LineOptions o = TakeLineOptions(c.tail);
    EXPECT_EQ(c.charset, o.Charset) << c.tail;
    EXPECT_EQ(c.music, o.AnsiMusic) << c.tail;
    EXPECT_EQ(c.rest, o.Rest) << c.tail;
    EXPECT_EQ(c.error, o.Error) << c.tail;
  }
}

// The switches BBSes pass to native doors stand for the keywords, with the
// value as the next word or joined on; IDLE= sets the keyboard limit.
TEST(TakeLineOptions, ShortSwitchesAndTheKeyboardLimit) {
  struct {
    std::string tail;
    std::string drop;
    int node;
    std::string kind;
    int handle, idle;
    std::string rest, error;
  } cases[] = {
      {"morv.cfg -D /srv/bbs/Node1/door32.sys -N 1 -H 7",
       "/srv/bbs/Node1/door32.sys", 1, "SOCKET", 7, 300, "morv.cfg", ""},
      {"morv.cfg -d/bbs/DOOR.SYS -n12 -h5", "/bbs/DOOR.SYS", 12, "SOCKET", 5,
       300, "morv.cfg", ""},
      {"-N 3 morv.cfg -D door.sys LOCKED:2400", "door.sys", 3, "", -1, 300,
       "morv.cfg LOCKED:2400", ""},
      // LOCAL goes to the end of the rest, behind the configuration's name.
      {"-L morv.cfg", "", 0, "", -1, 300, "morv.cfg LOCAL", ""},
      {"morv.cfg -D /bbs/DOOR.SYS -l", "/bbs/DOOR.SYS", 0, "", -1, 300,
       "morv.cfg LOCAL", ""},
      {"morv.cfg IDLE=30", "", 0, "", -1, 30, "morv.cfg", ""},
      {"morv.cfg idle=3600 TELNET", "", 0, "", -1, 3600, "morv.cfg", ""},
      // Words that only look like switches stay for the keyword scan.
      {"morv.cfg -X -LOCAL -", "", 0, "", -1, 300, "morv.cfg -X -LOCAL -", ""},
      {"morv.cfg IDLE=29", "", 0, "", -1, 300, "morv.cfg",
       "IDLE= needs a number from 30 to 3600, not \"29\""},
      {"morv.cfg IDLE=3601", "", 0, "", -1, 300, "morv.cfg",
       "IDLE= needs a number from 30 to 3600, not \"3601\""},
      {"morv.cfg IDLE=5m", "", 0, "", -1, 300, "morv.cfg",
       "IDLE= needs a number from 30 to 3600, not \"5m\""},
      // A placeholder the BBS left empty: the next switch is no value.
      {"morv.cfg -D -N 2", "", 2, "", -1, 300, "morv.cfg",
       "-D needs a path after it"},
      {"morv.cfg -N", "", 0, "", -1, 300, "morv.cfg",
       "-N needs a number from 1 to 65535, not \"\""},
      {"morv.cfg -N %3", "", 0, "", -1, 300, "morv.cfg",
       "-N needs a number from 1 to 65535, not \"%3\""},
      {"morv.cfg -H -1", "", 0, "SOCKET", 0, 300, "morv.cfg",
       "-H needs a number from 0 to 65535, not \"-1\""},
  };
  for (const auto& c : cases) {
    LineOptions o = TakeLineOptions(c.tail);
    EXPECT_EQ(c.drop, o.Drop) << c.tail;
    EXPECT_EQ(c.node, o.Node) << c.tail;
    EXPECT_EQ(c.kind, o.LineKind) << c.tail;
    EXPECT_EQ(c.handle, o.LineHandle) << c.tail;
    EXPECT_EQ(c.idle, o.IdleSeconds) << c.tail;
    EXPECT_EQ(c.rest, o.Rest) << c.tail;
    EXPECT_EQ(c.error, o.Error) << c.tail;
  }
}

}  // namespace
}  // namespace morv::door
