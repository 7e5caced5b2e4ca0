// The text operations behind the door commands that need no door.
#ifndef MORV_DOOR_DOOR_COMMAND_H_
#define MORV_DOOR_DOOR_COMMAND_H_

#include <string>

namespace morv::door {

// The name trimmed, its first letter and each letter after a stop, an
// apostrophe or a blank in capitals, the others in small letters.
std::string ProperName(const std::string& text);

// The text without its characters `from` (1-based) up to `to`.
std::string CutText(const std::string& text, int from, int to);

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR_COMMAND_H_
