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
}

bool Door::CarrierPresent() {
  if (!Remote()) return true;
  return line_.CarrierPresent();
}

std::string Door::ReadRemoteChar() {
  if (!Remote()) return "";
  if (!CarrierPresent()) CarrierLossExit();
  state.CallAborted = 0;
  return line_.Read();
}

int Door::RemoteCharsWaiting() {
  if (!Remote()) return 0;
  if (!CarrierPresent()) CarrierLossExit();
  return line_.Waiting();
}

std::string Door::RemoteKey() {
  if (!Remote()) return "";
  if (RemoteCharsWaiting() > 0) return ReadRemoteChar();
  return "";
}

}  // namespace morv::door
