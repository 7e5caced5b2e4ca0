// The table of drop-file layouts.
#include "door/drop_layouts.h"

#include "door/callinfo.h"
#include "door/door32_sys.h"
#include "door/door_sys.h"
#include "door/dorinfo.h"
#include "door/pcboard_sys.h"

namespace morv::door {
namespace {

// A reader that needs only the bytes.
template <std::string (*Parse)(std::string_view, DropCall&)>
std::string ParseBytes(std::string_view bytes, const std::string&,
                       DropCall& call) {
  return Parse(bytes, call);
}

// PCB121 and PCB122 fix the port by their name.
std::string ParsePcb12(std::string_view bytes, const std::string& type,
                       DropCall& call) {
  return ParsePcboardSys12(bytes, type == "PCB122" ? 2 : 1, call);
}

constexpr DropLayout kLayouts[] = {
    {"DOORSYS", ParseBytes<ParseDoorSys>, FormatDoorSys},
    {"RBBS", ParseBytes<ParseDorinfo>, FormatDorinfo},
    {"WILDCAT", ParseBytes<ParseCallinfo>, FormatCallinfo},
    {"DOOR32", ParseBytes<ParseDoor32Sys>, nullptr},
    {"PCB12", ParsePcb12, FormatPcboardSys12},
    {"PCB14", ParseBytes<ParsePcboardSys>, FormatPcboardSys},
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
