// Fuzz target: the "@" code walk of the text output, on a local door with
// a fake console and clock. Texts of any bytes are scanned and printed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/text_codes.h"
#include "tests/support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + 1)) {
    morv::door::TextCode code = morv::door::ScanCode(text, at);
    if (code.length == 0) std::abort();  // the walk would never end
  }
  morv::door::TestDoor t;
  t.door.state.NonStop = 1;  // no More prompts waiting for keys
  try {
    t.door.PrintText(text, 0, 1, 7);
    (void)t.VisibleText(text);
  } catch (const morv::door::ProgramEnd&) {
    // a macro may end the call; that is a normal end
  } catch (const morv::door::RunError&) {
  }
  return 0;
}
