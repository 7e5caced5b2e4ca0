// The console side of the door: the text window (rows 1 to 23) of the
// window layer on the console's video page, with its cursor and colour.
// What is written is drawn when the page or the cursor is next read.
#ifndef MORV_DOOR_LOCAL_SCREEN_H_
#define MORV_DOOR_LOCAL_SCREEN_H_

#include <functional>
#include <string_view>

#include "door/window/window.h"
#include "platform/video_page.h"

namespace morv::door {

class LocalScreen {
 public:
  // `bell` sounds for a BEL written to the screen.
  LocalScreen(platform::VideoPage& page, std::function<void()> bell);

  // Moves the cursor of the text window (1-based) and the page's cursor.
  void Locate(int row, int column);
  // Sets the attribute of what is written next from a colour pair.
  void Colour(int foreground, int background);
  // Writes the text, then a line end when `line_end`.
  void Print(std::string_view text, bool line_end = false);
  // Writes `text` made of whole lines, each ending in CR LF: of a long run
  // of plain ones only what can still show is kept.
  void PrintLines(std::string_view text);
  // Writes blanks up to `column`, when the cursor is left of it.
  void PadToColumn(int column);
  // Erases the character left of the cursor.
  void EraseChar() { Print("\b \b"); }
  void Clear();
  // Puts the page's cursor back on the text window's.
  void PlaceCursor();

  // The cursor of the text window, 1-based.
  int Row() const;
  int Column() const;

  platform::VideoPage& page() { return page_; }

 private:
  platform::VideoPage& page_;
  window::WindowLayer windows_;
};

}  // namespace morv::door

#endif  // MORV_DOOR_LOCAL_SCREEN_H_
