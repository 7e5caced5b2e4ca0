// Construction of the door: its parts on the console and the clock, and
// the defaults that every door operation relies on before the drop file is
// read.
#include "door/door.h"

#include "platform/random.h"

namespace morv::door {

Door::Door(platform::Console& console, platform::Clock& clock)
    : console_(console),
      clock_(clock),
      screen_(console.Page(), [&console] { console.Bell(); }),
      line_(console, clock),
      call_clock_(clock),
      random_state_(platform::RandomSeed()) {
  state.Call.ConnectSpeed = 1;
}

}  // namespace morv::door
