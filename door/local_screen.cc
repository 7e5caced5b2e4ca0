// The text window of the console.
#include "door/local_screen.h"

#include <string>

#include "common/colour.h"

namespace morv::door {
namespace {

// The text window; the status rows below it are drawn on the page itself.
constexpr int kText = 1;

}  // namespace

LocalScreen::LocalScreen(platform::VideoPage& page, std::function<void()> bell)
    : page_(page), windows_(page) {
  windows_.SetBellHandler(std::move(bell));
  windows_.Define(kText, 0, 1, 1, 23, 80);
  // Display files carry ANSI screens; the console interprets them too.
  windows_.SetAnsiWriter(kText);
  // Only what is still on the page when someone reads it is drawn.
  windows_.SetDeferred(true);
}

void LocalScreen::Locate(int row, int column) {
  windows_.Locate(kText, row, column);
}

void LocalScreen::Colour(int foreground, int background) {
  windows_.SetAttribute(kText, ColourAttribute(foreground, background));
}

void LocalScreen::Print(std::string_view text, bool line_end) {
  windows_.Write(kText, text);
  if (line_end) windows_.Write(kText, "\r\n");
}

void LocalScreen::PrintLines(std::string_view text) {
  windows_.WriteLines(kText, text);
}

void LocalScreen::PlaceCursor() { windows_.PlaceCursor(kText); }

void LocalScreen::PadToColumn(int column) {
  int now = Column();
  if (now < column) windows_.Write(kText, std::string(column - now, ' '));
}

void LocalScreen::Clear() { windows_.Clear(kText); }

int LocalScreen::Row() const {
  int row = 0, column = 0;
  windows_.CursorQuery(kText, row, column);
  return row;
}

int LocalScreen::Column() const {
  int row = 0, column = 0;
  windows_.CursorQuery(kText, row, column);
  return column;
}

}  // namespace morv::door
