// morvedit: the sysop's full-screen editor for the player records of
// player.dat and the city records of cityinfo.dat of a game in progress.
// Every change is written at once, as one field under the record's lock.
#ifndef MORV_EDITOR_RECORD_EDITOR_H_
#define MORV_EDITOR_RECORD_EDITOR_H_

#include <functional>
#include <ostream>

#include "common/city_list.h"
#include "common/program_end.h"
#include "platform/console.h"
#include "records/game_files.h"

namespace morv::editor {

// Runs the editor on `console`'s page over the game of `files` until the
// sysop chooses Q, and returns kExitOk. `cities` names the cities; the game
// files have been checked (records::GameFiles::Check). Before each record
// is shown or changed its file's length is checked again. When a file
// fails or turns out damaged on the way, or the input ends (Ctrl-C, or
// `input_ended` turning true), the editor says why on `errors` and throws
// ProgramEnd(kExitFailed); every change made before stands in the files.
int RunEditor(platform::Console& console, records::GameFiles& files,
              const CityList& cities, std::function<bool()> input_ended,
              std::ostream& errors);

}  // namespace morv::editor

#endif  // MORV_EDITOR_RECORD_EDITOR_H_
