// The caller's line of a remote call. Until the serial, standard
// input/output and socket lines are in, a remote call stops here, after its
// drop file has been read, with a message that says so.
#include "door/door.h"

namespace morv::door {

void Door::OpenCallerLine() {
  std::string kind = state.LineKind.empty() ? "serial port COM" +
                                                  std::to_string(state.CommPort)
                                            : state.LineKind;
  StartupFailure("Remote calls are not built yet (caller " + state.UserName +
                 " on " + kind + "); this door plays LOCAL calls only so far.");
}

}  // namespace morv::door
