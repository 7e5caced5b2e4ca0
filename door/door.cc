// Construction of the door: the console's two windows and the defaults
// that every door operation relies on before the drop file is read.
#include "door/door.h"

#include "platform/random.h"

namespace morv::door {

Door::Door(platform::Console& console, platform::Clock& clock)
    : console_(console),
      clock_(clock),
      windows_(console.Page()),
      random_state_(platform::RandomSeed()) {
  windows_.SetBellHandler([this] { console_.Bell(); });
  windows_.Define(1, 0, 1, 1, 23, 80);
  windows_.Define(2, 0, 24, 1, 25, 80);
  // Display files carry ANSI screens; the console interprets them too.
  windows_.SetAnsiWriter(1);
  SetInputDefaults();
}

void Door::SetInputDefaults() {
  state.InputColour = 11;
  state.AllKeys.clear();
  for (int c = 1; c <= 255; ++c) state.AllKeys += static_cast<char>(c);
  state.AllowedKeys = state.AllKeys;
  state.EchoMask = "";
  state.KeyboardTimeout = 300;
  state.OneKeyInput = -1;
}

}  // namespace morv::door
