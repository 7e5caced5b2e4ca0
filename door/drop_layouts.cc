// The table of drop-file layouts.
#include "door/drop_layouts.h"

#include "door/callinfo.h"
#include "door/door32_sys.h"
#include "door/door_sys.h"
#include "door/dorinfo.h"
#include "door/pcboard_sys.h"

namespace morv::door {
namespace {

constexpr DropLayout kLayouts[] = {
    {"DOORSYS",
     [](std::string_view b, const std::string&, DropCall& c) {
       return ParseDoorSys(b, c);
     },
     FormatDoorSys},
    {"RBBS",
     [](std::string_view b, const std::string&, DropCall& c) {
       return ParseDorinfo(b, c);
     },
     FormatDorinfo},
    {"WILDCAT",
     [](std::string_view b, const std::string&, DropCall& c) {
       return ParseCallinfo(b, c);
     },
     FormatCallinfo},
    {"DOOR32",
     [](std::string_view b, const std::string&, DropCall& c) {
       return ParseDoor32Sys(b, c);
     },
     nullptr},
    // PCB121 and PCB122 fix the port by their name.
    {"PCB12",
     [](std::string_view b, const std::string& type, DropCall& c) {
       return ParsePcboardSys12(b, type == "PCB122" ? 2 : 1, c);
     },
     FormatPcboardSys12},
    {"PCB14",
     [](std::string_view b, const std::string&, DropCall& c) {
       return ParsePcboardSys(b, c);
     },
     FormatPcboardSys},
};

}  // namespace

const DropLayout& LayoutOf(const std::string& bbs_type) {
  for (const DropLayout& layout : kLayouts) {
    std::string_view type = layout.type;
    bool prefix = type == "PCB12";
    if (prefix ? bbs_type.rfind(type, 0) == 0 : bbs_type == type) return layout;
  }
  return kLayouts[std::size(kLayouts) - 1];
}

}  // namespace morv::door
