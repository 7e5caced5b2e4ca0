// The drop-file layouts by BBS type: the reader of each and its writer
// for the rewrite at exit.
#ifndef MORV_DOOR_DROP_LAYOUTS_H_
#define MORV_DOOR_DROP_LAYOUTS_H_

#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace morv::door {

struct DropLayout {
  const char* type;  // the BbsType, or the start of it ("PCB12")
  // "" with `call` filled, or what is wrong and where.
  std::string (*parse)(std::string_view bytes, const std::string& type,
                       DropCall& call);
  // The file written back over `old`; null for a layout the door leaves
  // as it is.
  std::string (*format)(const DropCall& call, std::string_view old,
                        std::string& out);
};

// The layout of `bbs_type`; PCBOARD.SYS ("PCB14") for any type not listed.
const DropLayout& LayoutOf(const std::string& bbs_type);

}  // namespace morv::door

#endif  // MORV_DOOR_DROP_LAYOUTS_H_
