// The game door started by a BBS with a drop file: for each layout a call
// that the drop file marks local plays at the console with the caller's
// name on the status line, and after Q the drop file holds what the BBS
// reads back.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::e2e {
namespace {

constexpr char kPromptStart[] = "Enter a command [";

std::string Lines(const std::vector<std::string>& lines,
                  const std::string& eol) {
  std::string out;
  for (const std::string& line : lines) out += line + eol;
  return out;
}

std::string Put(std::string image, size_t offset, const std::string& text) {
  return image.replace(offset, text.size(), text);
}

std::string Real(float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(bits >> (8 * i));
  return out;
}

struct Layout {
  const char* name;
  std::string file;  // as the BBS names it
  std::vector<std::string> extra_args;
  std::string bytes;
  std::string caller;  // as the status line shows him
  int granted;
  // The file expected after the visit with `minutes` left.
  std::function<std::string(int minutes)> rewritten;
};

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;

  std::vector<std::string> door_sys = {"COM0:",
                                       "38400",
                                       "8",
                                       "2",
                                       "N",
                                       "Y",
                                       "N",
                                       "Y",
                                       "N",
                                       "JANE DOE",
                                       "Springfield, IL",
                                       "555-1234",
                                       "555-9876",
                                       "SECRET",
                                       "10",
                                       "3",
                                       "01/01/26",
                                       "2700",
                                       "45",
                                       "NG",
                                       "24",
                                       "N",
                                       "ABC",
                                       "0",
                                       "12/31/99",
                                       "7",
                                       "Z",
                                       "1",
                                       "2",
                                       "0",
                                       "100"};
  for (int line = 32; line <= 52; ++line)
    door_sys.push_back("line " + std::to_string(line));
  layouts.push_back({"DoorSys",
                     "door.sys",
                     {},
                     Lines(door_sys, "\n"),
                     "JANE DOE",
                     45,
                     [door_sys](int m) {
                       std::vector<std::string> want = door_sys;
                       want[1] = " 38400 ";
                       want[2] = " 8 ";
                       want[3] = " 2 ";
                       want[14] = " 10 ";
                       want[15] = " 3 ";
                       want[17] = " " + std::to_string(m * 60) + " ";
                       want[18] = " " + std::to_string(m) + " ";
                       want[20] = " 24 ";
                       want[23] = " 0 ";
                       want[25] = " 7 ";
                       want[27] = " 1 ";
                       want[28] = " 2 ";
                       want[29] = " 0 ";
                       want[30] = " 100 ";
                       return Lines(want, "\n");
                     }});

  std::string pcb(144, '\xEE');
  pcb = Put(pcb, 0, "0 0 -1-1 ");
  pcb = Put(pcb, 11, "N");
  pcb = Put(pcb, 13, "0    Local");
  pcb = Put(pcb, 40, "PASSWORD    ");
  pcb = Put(pcb, 78, std::string("\0\0", 2));
  pcb = Put(pcb, 84, "MARY JONES               ");
  pcb = Put(pcb, 109, std::string("\x3c\x00", 2));  // 60 minutes
  pcb[111] = 3;
  pcb = Put(pcb, 125, "0");
  layouts.push_back(
      {"PcboardSys", "PCBOARD.SYS", {}, pcb, "MARY JONES", 60, [pcb](int) {
         return pcb;
       }});

  std::string pcb12(128, '\xEE');
  pcb12 = Put(pcb12, 0, "0 0 -1-1X LOCL");
  pcb12 = Put(pcb12, 14, "ANN O'HARA                 ");
  pcb12 = Put(pcb12, 56, "N ");
  pcb12 = Put(pcb12, 76, Real(1800.0f));
  layouts.push_back({"PcboardSys12",
                     "pcboard.sys",
                     {"PCB121"},
                     pcb12,
                     "ANN O'HARA",
                     30,
                     [pcb12](int m) {
                       std::string want = Put(pcb12, 8, "X ");
                       return Put(want, 76, Real(static_cast<float>(m * 60)));
                     }});

  std::vector<std::string> dorinfo = {
      "Test BBS", "SAM", "SYSOP", "COM0",       "38400 BAUD,N,8,1",
      "0",        "BOB", "SMITH", "Austin, TX", "0",
      "50",       "60",  "-1"};
  layouts.push_back({"Dorinfo",
                     "DORINFO1.DEF",
                     {},
                     Lines(dorinfo, "\r\n"),
                     "BOB SMITH",
                     60,
                     [dorinfo](int m) {
                       std::vector<std::string> want = dorinfo;
                       want[5] = " 0 ";
                       want[9] = " 0 ";
                       want[10] = " 50 ";
                       want[11] = " " + std::to_string(m) + " ";
                       return Lines(want, "\r\n");
                     }});

  std::vector<std::string> callinfo = {"JIM HARRER",
                                       "5",
                                       "Bakersfield, CA",
                                       "1000",
                                       "120",
                                       "MONO",
                                       "WCATIS#1",
                                       "1",
                                       "9",
                                       "12:44",
                                       "12:44 05/08/89",
                                       "ABC",
                                       "3",
                                       "100",
                                       "200",
                                       "10.5",
                                       "555-555-5555",
                                       "05/08/89 12:44",
                                       "EXPERT",
                                       "Ymodem",
                                       "04/24/89",
                                       "190",
                                       "23",
                                       "808",
                                       "4",
                                       "2",
                                       "8",
                                       "LOCAL",
                                       "COM0",
                                       "06/26/58",
                                       "38400",
                                       "FALSE",
                                       "Normal Connection",
                                       "05/08/89 13:44",
                                       "1",
                                       "0"};
  layouts.push_back({"Callinfo",
                     "callinfo.bbs",
                     {},
                     Lines(callinfo, "\r\n"),
                     "JIM HARRER",
                     120,
                     [callinfo](int m) {
                       std::vector<std::string> want = callinfo;
                       want[1] = " 5 ";
                       want[3] = " 1000 ";
                       want[4] = " " + std::to_string(m) + " ";
                       want[7] = " 1 ";
                       want[8] = " 9 ";
                       want[12] = " 3 ";
                       want[13] = " 100 ";
                       want[14] = " 200 ";
                       want[15] = " 10.5 ";
                       for (int i : {21, 22, 23, 24, 25})
                         want[i] = " " + want[i] + " ";
                       want[26] = " 8";
                       return Lines(want, "\r\n");
                     }});

  std::string door32 = Lines({"0", "-1", "38400", "Test BBS", "12", "Jane Doe",
                              "Wolf", "30", "45", "0", "4"},
                             "\n");
  layouts.push_back(
      {"Door32Sys", "DOOR32.SYS", {"LOCAL"}, door32, "Wolf", 45, [door32](int) {
         return door32;
       }});
  return layouts;
}

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

class DropFileTest : public testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
  }

  GameDir dir_;
  PtyTerminal term_;
};

TEST_P(DropFileTest, LocalCallPlaysAndTheFileIsWrittenBack) {
  const Layout& layout = GetParam();
  dir_.Write(layout.file, layout.bytes);
  // The command line names the file in capitals; the door finds it in any
  // case and takes its layout from the name.
  std::string upper = layout.file;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<std::string> args = {"morv.cfg", "DROP=" + upper};
  for (const std::string& arg : layout.extra_args) args.push_back(arg);
  ASSERT_TRUE(term_.Start(MORV60_PATH, args, dir_.path()));

  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  std::string status = term_.RowText(24);
  EXPECT_NE(std::string::npos, status.find("(Local) " + layout.caller))
      << status;
  EXPECT_TRUE(
      status.find("Timeleft :  " + std::to_string(layout.granted)) !=
          std::string::npos ||
      status.find("Timeleft :  " + std::to_string(layout.granted - 1)) !=
          std::string::npos)
      << status;
  term_.Send(" ");
  ASSERT_TRUE(term_.WaitForText(kMusicQuestion)) << term_.Dump();
  term_.Send("n");
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  term_.Send(" ");
  ASSERT_TRUE(term_.WaitForText(kPromptStart)) << term_.Dump();
  term_.Send("Q");
  ASSERT_TRUE(term_.WaitForText(kQuitQuestion)) << term_.Dump();
  term_.Send("Y");
  ASSERT_TRUE(term_.WaitForText("The Morvane"))
      << term_.Dump();  // the scoreboard
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  term_.Send(" ");
  ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();

  std::string after = dir_.Read(layout.file);
  // A minute may turn during the visit.
  std::string now = layout.rewritten(layout.granted);
  std::string a_minute_later = layout.rewritten(layout.granted - 1);
  EXPECT_TRUE(after == now || after == a_minute_later) << "got:\n"
                                                       << after << "\nwant:\n"
                                                       << now;
  // The player is the drop file's caller.
  EXPECT_EQ(layout.caller,
            dir_.PlayerRecord(1).substr(player::kName, layout.caller.size()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DropFileTest, testing::ValuesIn(Layouts()),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.name);
                         });

// Calls the door cannot take stop before the game with one message that
// names the drop file, and leave the file as it was.
TEST(DropFileE2eTest, CallsThatCannotStartAreExplained) {
  struct {
    std::string file, bytes, message;
  } cases[] = {
      {"DOOR.SYS", "COM0:\n38400\n",
       "Drop file ( DOOR.SYS ) has 2 lines; DOOR.SYS has at least 31."},
      {"DOOR32.SYS",
       Lines({"2", "5", "38400", "BBS", "1", "Jane Doe", "", "30", "45", "1",
              "1"},
             "\n"),
       "The caller's socket cannot be used: descriptor 5 is not open."},
  };
  GameDir dir;
  std::string why;
  ASSERT_TRUE(dir.SetUp(SetupAnswers(), &why)) << why;
  for (const auto& c : cases) {
    dir.Write(c.file, c.bytes);
    PtyTerminal term;
    ASSERT_TRUE(
        term.Start(MORV60_PATH, {"morv.cfg", "DROP=" + c.file}, dir.path()));
    EXPECT_EQ(1, term.WaitForExit()) << term.Dump();
    EXPECT_TRUE(term.Shown(c.message)) << term.Dump();
    EXPECT_TRUE(term.Cooked());
    EXPECT_EQ(c.bytes, dir.Read(c.file));
  }
}

}  // namespace
}  // namespace morv::e2e
