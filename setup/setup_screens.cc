// Drawing the set-up screens with BASIC-style output.
#include "setup/setup_screens.h"

#include <array>
#include <string>
#include <string_view>

#include "common/text.h"
#include "setup/config_files.h"

namespace morv::setup {
namespace {

constexpr int kFrameColour = 15, kBoxColour = 5;
constexpr int kPatternColour = 9, kPatternBack = 1;
constexpr int kFrameTop = 4, kFrameBottom = 14, kShadowRow = 15;

constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8',
               kBottomRight = '\xBC', kHorizontal = '\xCD', kVertical = '\xBA',
               kShadow = '\xB1';

constexpr std::string_view kPatternLine1 =
    "        Kerrow Presents:         Kerrow Presents:         Kerrow "
    "Presents:";
constexpr std::string_view kPatternLine2 =
    "     The Morvane Editor   The Morvane Editor   The Morvane Editor";

// A double-line frame from row 4 to row 14 with its shadow: one column to
// the right of it and part of the row below it.
struct FrameLayout {
  int left;           // column of the left side
  int inner;          // horizontal characters between the corners
  int shadow_start;   // first column of the shadow on row 15
  int shadow_length;  // its length
};

constexpr FrameLayout kSmallFrame = {23, 36, 26, 36};
constexpr FrameLayout kLargeFrame = {15, 50, 16, 52};

void DrawFrame(platform::ScreenWriter& screen, const FrameLayout& frame) {
  const int right = frame.left + frame.inner + 1;
  const std::string horizontal(frame.inner, kHorizontal);
  screen.Color(kFrameColour, kBoxColour);
  screen.Locate(kFrameTop, frame.left);
  screen.Print(kTopLeft + horizontal + kTopRight);
  for (int row = kFrameTop + 1; row < kFrameBottom; ++row) {
    screen.Locate(row, frame.left);
    screen.Print(std::string(1, kVertical));
    screen.Locate(row, right);
    screen.Print(std::string(1, kVertical));
  }
  screen.Locate(kFrameBottom, frame.left);
  screen.Print(kBottomLeft + horizontal + kBottomRight);

  screen.Color(kPatternColour, kPatternBack);
  for (int row = kFrameTop; row <= kFrameBottom; ++row) {
    screen.Locate(row, right + 1);
    screen.Print(std::string(1, kShadow));
  }
  screen.Locate(kShadowRow, frame.shadow_start);
  screen.Print(std::string(frame.shadow_length, kShadow));
}

void PrintAt(platform::ScreenWriter& screen, int row, int column,
             std::string_view text) {
  screen.Locate(row, column);
  screen.Print(text);
}

// The closing box's lines, rows 5 to 13 from column 16; the key prompt on
// row 12 blinks.
constexpr int kCompletionColumn = 16;
constexpr int kKeyPromptRow = 12;
constexpr std::array<std::string_view, 9> kCompletionLines = {
    "                                                  ",
    "                                                  ",
    "     Your configuration file is now complete.     ",
    "                                                  ",
    "       You may edit it for future updates         ",
    "           with any ascii text editor.            ",
    "                                                  ",
    "      Press any key to initialize a new game      ",
    "                                                  ",
};

constexpr bool AllOfWidth(const auto& lines, size_t width) {
  for (std::string_view line : lines)
    if (line.size() != width) return false;
  return true;
}
static_assert(AllOfWidth(kCompletionLines, 50));

constexpr int kBlinkingCyan = 16 + 3;

}  // namespace

void DrawBackground(platform::ScreenWriter& screen) {
  screen.Color(kPatternColour, kPatternBack);
  screen.Cls();
  screen.PrintLine();
  screen.PrintLine();
  for (int pair = 0; pair < 11; ++pair) {
    screen.PrintLine(kPatternLine1);
    screen.PrintLine(kPatternLine2);
  }
}

void DrawConfigurationScreen(platform::ScreenWriter& screen) {
  DrawBackground(screen);
  screen.Color(10, kBoxColour);
  PrintAt(screen, 5, kQuestionColumn,
          PadRight("The Morvane Configuration Program", 36));
  PrintAt(screen, 6, kQuestionColumn, "            Version  5.2            ");
  screen.Color(14, kBoxColour);
  PrintAt(screen, 7, kQuestionColumn, "           HIT * to ABORT!          ");
  screen.Color(13, kBoxColour);
  for (size_t i = 0; i < kBbsTypes.size(); ++i)
    PrintAt(screen, 8 + static_cast<int>(i), kQuestionColumn,
            kBbsTypes[i].shown);
  DrawFrame(screen, kSmallFrame);
}

void ClearQuestionArea(platform::ScreenWriter& screen) {
  for (int row = 8; row <= 13; ++row)
    PrintAt(screen, row, kQuestionColumn, std::string(36, ' '));
}

void PrintQuestion(platform::ScreenWriter& screen, int row, const char* text) {
  PrintAt(screen, row, kQuestionColumn, text);
}

void DrawCompletionScreen(platform::ScreenWriter& screen) {
  DrawBackground(screen);
  DrawFrame(screen, kLargeFrame);
  for (size_t i = 0; i < kCompletionLines.size(); ++i) {
    const int row = 5 + static_cast<int>(i);
    screen.Color(row == kKeyPromptRow ? kBlinkingCyan : kFrameColour,
                 kBoxColour);
    PrintAt(screen, row, kCompletionColumn, kCompletionLines[i]);
  }
}

}  // namespace morv::setup
