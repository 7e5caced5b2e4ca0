// Which layout each BBS type reads and writes back.
#include "door/drop_layouts.h"

#include <gtest/gtest.h>

#include <string>

namespace morv::door {
namespace {

TEST(LayoutOf, PicksTheLayoutOfTheType) {
  struct {
    const char* bbs_type;
    std::string layout;
    bool written_back;
  } cases[] = {
      {"DOORSYS", "DOORSYS", true}, {"RBBS", "RBBS", true},
      {"WILDCAT", "WILDCAT", true}, {"DOOR32", "DOOR32", false},
      {"PCB121", "PCB12", true},    {"PCB122", "PCB12", true},
      {"PCB14", "PCB14", true},     {"PCB15", "PCB14", true},
      {"DOORSYSX", "PCB14", true},  // only the whole type names DOOR.SYS
  };
  for (const auto& c : cases) {
    const DropLayout& layout = LayoutOf(c.bbs_type);
    EXPECT_EQ(c.layout, layout.type) << c.bbs_type;
    EXPECT_EQ(c.written_back, layout.format != nullptr) << c.bbs_type;
  }
}

TEST(LayoutOf, TheTypeNamesThePortOfTheShortPcboardLayout) {
  // A remote caller at 9600 in the 128-byte layout of PCB121/PCB122.
  std::string image(128, ' ');
  image.replace(0, 8, "0 -1-1-1");
  image.replace(10, 4, "9600");
  image.replace(14, 4, "ANN ");
  for (int port : {1, 2}) {
    std::string type = "PCB12" + std::to_string(port);
    DropCall call;
    ASSERT_EQ("", LayoutOf(type).parse(image, type, call)) << type;
    EXPECT_EQ(port, call.CommPort) << type;
  }
}

}  // namespace
}  // namespace morv::door
