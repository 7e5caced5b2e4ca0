// The door's side of the caller's line: opening it for the call, carrier
// checks and received characters. A local call has no line: the carrier is
// always there and nothing is ever waiting.
#include "door/door.h"

namespace morv::door {

void Door::OpenCallerLine() {
  call_begun_ = true;
  DropCall& call = state.Call;
  LineRequest request;
  request.kind = call.LineKind;
  request.handle = call.LineHandle;
  request.device = call.LineDevice;
  request.comm_port = call.CommPort;
  request.irq_token = state.IrqToken;
  request.address_token = state.AddressToken;
  request.locked_speed = state.LockedSpeed;
  request.connect_speed = call.ConnectSpeed;
  request.data_bits = call.DataBits;
  request.telnet = state.TelnetFilter == 1;
  std::string failure = line_.Open(request);
  call.CommPort = request.comm_port;
  call.ConnectSpeed = request.connect_speed;
  if (!failure.empty()) StartupFailure(failure);
  if (state.CallerCharset == Charset::kUtf8) line_.UseUtf8(true);
  // Only an ANSI terminal can be asked; any other would print the question.
  if (state.CallerCharset == Charset::kAuto && call.AnsiEnabled != 0)
    line_.AskForUtf8(kCharsetAnswerMs);
}

bool Door::CarrierPresent() {
  if (!Remote()) return true;
  return line_.CarrierPresent();
}

namespace {

// A caller's key as the door's prompts take keys: a character, Enter as
// CR, Backspace as BS, Escape as ESC. Cursor and function keys mean
// nothing to the door and are dropped whole.
std::string KeyText(const platform::CallerKey& key) {
  using Kind = platform::CallerKey::Kind;
  switch (key.kind) {
    case Kind::kChar:
    case Kind::kControl:
      return std::string(1, static_cast<char>(key.ch));
    case Kind::kEnter:
      return "\r";
    case Kind::kBackspace:
      return "\b";
    case Kind::kEscape:
      return "\x1b";
    default:
      return "";
  }
}

}  // namespace

bool Door::IsStopKey(const std::string& key) {
  return key == " " || key == "\x0b" || key == "\x18";
}

std::string Door::RemoteKey() {
  if (!Remote()) return "";
  if (!CarrierPresent()) CarrierLossExit();
  while (std::optional<platform::CallerKey> key = line_.NextKey()) {
    state.CallAborted = 0;
    std::string text = KeyText(*key);
    if (!text.empty()) return text;
  }
  return "";
}

bool Door::TakeRemoteStopKey() {
  if (!Remote()) return false;
  if (!CarrierPresent()) CarrierLossExit();
  while (std::optional<platform::CallerKey> key = line_.PeekKey()) {
    std::string text = KeyText(*key);
    if (text.empty()) {
      line_.NextKey();  // no key for the door, dropped as RemoteKey does
      continue;
    }
    if (!IsStopKey(text)) return false;
    RemoteKey();
    return true;
  }
  return false;
}

int Door::PageLines() {
  // The More prompt takes the last row the caller sees: the 23 rows above
  // the console's status line, or the rows of the caller's window.
  int rows = 23;
  if (Remote()) {
    rows = line_.Rows();
    if (rows <= 1) rows = 24;
  }
  return rows - 1;
}

}  // namespace morv::door
