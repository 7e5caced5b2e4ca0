// The small dialogs every command uses: the message area of the full-screen
// display, the any-key wait, the yes/no and one-key questions, a message in
// a colour, and the door's commands and file display in the game's words.
#ifndef MORV_GAME_DIALOGS_H_
#define MORV_GAME_DIALOGS_H_

#include <string>

#include "game/game.h"

namespace morv::game {

// ShowFile's switches, by name.
enum class AnsiVariant { kNo = 0, kYes = 1 };
enum class Paging { kOff = 0, kOn = 1 };
enum class KeyAtEnd { kNo = 0, kYes = 1 };

// Blanks rows 17-20 from column 2 and puts the cursor at row 17, column 2;
// nothing without ANSI.
void ClearMessageArea(Game& game);

// The key prompt on row 20 and a wait for any key, within the call's
// keyboard limit and time checks.
void WaitForKey(Game& game);

// In the full-screen display the next prompt or redraw clears the message
// area at once: a message that must be read first waits for a key there.
void WaitInFullScreen(Game& game);

// A one-key question answered Y or anything else; Enter means Y. True for
// a yes.
bool AskYesNo(Game& game, const std::string& question);

// One key, upper-cased, without Enter and not echoed. Returns the key
// trimmed ("" for Enter).
std::string AskKey(Game& game, const std::string& prompt, int colour);

// A line read with InputLine; returns the reply. `max_length` 0 reads a
// line of any length, door::kOneKey one key.
std::string AskLine(Game& game, const std::string& prompt, int max_length,
                    int colour);

// A message in a colour with one line end, no bell.
void Say(Game& game, const std::string& text, int colour);
// The same without the line end.
void SayInline(Game& game, const std::string& text, int colour);

// The press-any-key prompt of the door.
void PressAnyKey(Game& game);

void ShowGameFile(Game& game, const std::string& name, AnsiVariant ansi,
                  Paging paging, KeyAtEnd key);

}  // namespace morv::game

#endif  // MORV_GAME_DIALOGS_H_
