// The screens of the set-up program: the patterned background, the framed
// question box with its shadow, and the closing box before a new game is
// made.
#ifndef MORV_SETUP_SETUP_SCREENS_H_
#define MORV_SETUP_SETUP_SCREENS_H_

#include "platform/screen_writer.h"

namespace morv::setup {

// The answers and questions sit in this column, 36 columns wide.
inline constexpr int kQuestionColumn = 24;

// Clears the screen in 9 on 1 and fills it with the title pattern.
void DrawBackground(platform::ScreenWriter& screen);

// The configuration screen up to the first question: background, titles,
// the four BBS types and the small frame.
void DrawConfigurationScreen(platform::ScreenWriter& screen);

// Blanks rows 8 to 13 of the question box.
void ClearQuestionArea(platform::ScreenWriter& screen);

// Prints `text` at `row` of the question box in the current colours.
void PrintQuestion(platform::ScreenWriter& screen, int row, const char* text);

// The closing screen: background and the large frame with the note that
// the configuration is complete and the blinking key prompt.
void DrawCompletionScreen(platform::ScreenWriter& screen);

}  // namespace morv::setup

#endif  // MORV_SETUP_SETUP_SCREENS_H_
