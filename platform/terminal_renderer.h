// The video page drawn on a real terminal with the escape sequences of its
// terminfo entry: only the cells that changed since the last drawing are
// sent, and everything one drawing needs goes into one buffer.
#ifndef MORV_PLATFORM_TERMINAL_RENDERER_H_
#define MORV_PLATFORM_TERMINAL_RENDERER_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video_page.h"

namespace morv::platform {

// What the terminal's type can do, as terminfo names it. An empty string is
// a capability the terminal lacks.
struct TerminalCapabilities {
  std::string enter_screen;     // smcup: the alternate screen
  std::string leave_screen;     // rmcup
  std::string clear;            // clear: blank, cursor home
  std::string plain;            // sgr0: no attributes, default colours
  std::string default_colours;  // op
  std::string bold, blink, reverse;
  std::string hide_cursor, show_cursor;  // civis, cnorm
  std::string margins_off, margins_on;   // rmam, smam
  std::string alarm;                     // bel
  // setaf for the PC's colours 0-15 (8-15 only with bright_colours) and
  // setab for 0-7, already in the PC's order; empty without colours.
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
  bool colours = false;
  bool bright_colours = false;
  bool background_erase = false;  // bce: a clear paints the background
  bool auto_margins = false;      // am
  bool eat_newline = false;       // xenl: no wrap after the last column
  // cup expanded for a 0-based row and column.
  std::function<std::string(int row, int column)> move;
};

class TerminalRenderer {
 public:
  TerminalRenderer(TerminalCapabilities capabilities, bool utf8);

  // The terminal's size; what it shows is forgotten, and the next Draw
  // clears it and draws the whole page.
  void Resize(int rows, int columns);
  // The terminal shows something else now (a shell ran on it).
  void Forget();

  // Appends to `out` what brings the terminal from what it shows to
  // `page`: the cells that differ, the cursor where the page has it.
  void Draw(const VideoPage& page, std::string& out);

  // Clears the terminal and centres `lines` on it, cursor hidden.
  void DrawMessage(const std::vector<std::string>& lines, std::string& out);

  // Takes the alternate screen; Draw then starts afresh.
  void Enter(std::string& out);
  // Plain attributes, the cursor shown at the bottom left, the alternate
  // screen left.
  void Leave(std::string& out);

  void Bell(std::string& out) const { out += capabilities_.alarm; }

  // A character of the page as the terminal shows it: CP437 as UTF-8 (or
  // as ASCII on a terminal that is not UTF-8).
  static void AppendCharacter(std::string& out, uint8_t ch, bool utf8);

 private:
  void MoveTo(int row, int column, std::string& out);
  void SetAttribute(uint8_t attribute, std::string& out);
  void PutCell(int row, int column, uint8_t ch, uint8_t attribute,
               std::string& out);
  void Clear(std::string& out);
  void ShowCursor(bool visible, std::string& out);

  // A character as the terminal takes it, for each byte of CP437.
  struct Glyph {
    char bytes[3];
    uint8_t length;
  };

  const TerminalCapabilities capabilities_;
  const bool utf8_;
  std::array<Glyph, 256> glyphs_;
  const bool ansi_move_;
  int rows_ = VideoPage::kRows;
  int columns_ = VideoPage::kColumns;
  // What the terminal shows of the page, valid while `known_`.
  std::array<uint8_t, VideoPage::kBytes> shown_{};
  bool known_ = false;
  // The terminal's cursor and attribute as the last bytes left them; -1 is
  // not known.
  int cursor_row_ = -1;
  int cursor_column_ = -1;
  int attribute_ = -1;
  int cursor_visible_ = -1;
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_TERMINAL_RENDERER_H_
