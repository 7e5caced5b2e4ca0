// The PC's text colours: 0-15 as the console shows them, 16-31 the same
// colours blinking, backgrounds 0-7.
#ifndef MORV_COMMON_COLOUR_H_
#define MORV_COMMON_COLOUR_H_

#include <cstdint>

namespace morv {

// The attribute byte of a foreground and background colour: bg * 16 + fg,
// and for a blinking foreground (16-31) colour fg - 16 with the blink bit
// (the attribute's top bit) set: (bg + 8) * 16 + (fg - 16) for the
// backgrounds 0-7. The sum never runs past one byte, whatever the colours.
inline uint8_t ColourAttribute(int fg, int bg) {
  const bool blink = fg >= 16;
  const int foreground = (blink ? fg - 16 : fg) & 0x0F;
  const int background = bg & 0x0F;
  return static_cast<uint8_t>(background << 4 | foreground |
                              (blink ? 0x80 : 0));
}

}  // namespace morv

#endif  // MORV_COMMON_COLOUR_H_
