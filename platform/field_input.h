// A line typed into a field of the screen: echoed at the cursor, edited with
// Backspace, and scrolling inside its field once it is longer than the field,
// so that an answer may run on past the field's width.
#ifndef MORV_PLATFORM_FIELD_INPUT_H_
#define MORV_PLATFORM_FIELD_INPUT_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/screen_writer.h"

namespace morv::platform {

// The longest line a field takes; a further key rings the bell.
inline constexpr size_t kMaxFieldLength = 255;

// What a field `width` columns wide shows of `text`: all of it while it
// leaves the field's last column free for the cursor, else its last
// width - 1 characters.
std::string FieldView(std::string_view text, int width);

// Waits for the next key (PC keys, see console.h), sleeping on the console
// between polls. "" once the input has ended: Ctrl-C was typed, the
// console's terminal closed and its keys have been read, or `input_ended`
// (when given) turned true.
std::string NextKey(Console& console, const std::function<bool()>& input_ended);

// Reads one line typed at the writer's cursor into a field of `width`
// columns (at least 2) from there, Enter ending it; the line is echoed in
// the writer's colours. Printable characters are added up to
// kMaxFieldLength; Backspace and Delete take the last one back; extended
// keys and other control keys are ignored. The cursor is left after the
// shown text. nullopt when the input ended first (see NextKey).
std::optional<std::string> ReadField(
    Console& console, ScreenWriter& screen, int width,
    const std::function<bool()>& input_ended = {});

}  // namespace morv::platform

#endif  // MORV_PLATFORM_FIELD_INPUT_H_
