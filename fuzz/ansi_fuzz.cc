// Fuzz target: the window layer and its ANSI interpreter, fed arbitrary
// bytes in both windows. The cursor must stay on the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/window/window.h"
#include "platform/video_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morv::platform::VideoPage page;
  morv::window::WindowLayer windows(page);
  windows.Define(1, 0, 1, 1, 23, 80);
  windows.Define(2, 0, 24, 1, 25, 80);
  windows.SetAnsiWriter(1);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t half = size / 2;
  windows.Write(1, text.substr(0, half));
  windows.Write(2, text.substr(half));
  for (int w = 1; w <= 2; ++w) {
    int row = 0, column = 0;
    windows.CursorQuery(w, row, column);
    if (row < 1 || row > 25 || column < 1 || column > 80) std::abort();
  }
  return 0;
}
