// The door's side of the caller's line: carrier checks and received
// characters. A local call has no line: the carrier is always there and
// nothing is ever waiting.
#include "door/door.h"
#include "platform/signals.h"

namespace morv::door {

bool Door::CarrierPresent() {
  if (!Remote()) return true;
  if (line_ == nullptr) return false;
  // The BBS's hang-up signal means the caller is gone, in every mode.
  if (platform::HangupRequested()) return false;
  line_->Service();
  return line_->CarrierPresent();
}

std::string Door::ReadRemoteChar() {
  if (!Remote()) return "";
  if (!CarrierPresent()) CarrierLossExit();
  state.CallAborted = 0;
  if (line_->ReceiveCount() > 0) return line_->Read(1);
  return "";
}

int Door::RemoteCharsWaiting() {
  if (!Remote()) return 0;
  if (!CarrierPresent()) CarrierLossExit();
  return line_->ReceiveCount();
}

}  // namespace morv::door
