// The call's time and its end: the warnings before the time runs out,
// timed pauses that watch the carrier, and LeaveDoor, the one way back to
// the BBS.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "common/text.h"
#include "door/door.h"
#include "door/drop_file.h"
#include "door/drop_layouts.h"
#include "platform/dos_file.h"
#include "platform/process_end.h"
#include "platform/signals.h"

namespace morv::door {

void Door::CheckTimeWarnings(int minutes) {
  std::optional<CallClock::Warning> warning = call_clock_.DueWarning(minutes);
  if (!warning) return;
  // On the heap: the check runs at every pass of every prompt, and a page
  // in its frame would deepen the stack of each one.
  const std::unique_ptr<const PageImage> before(new PageImage(KeepPage()));
  // The warning's own text must not check the time again.
  time_check_ = false;
  BlankLines(warning->time_up ? 2 : 1);
  PrintText(warning->text, 1, 1, 12);
  if (warning->time_up) {
    // Ended like a dropped call, so the game saves the player first.
    state.CallAborted = 1;
    SetEndCause("time up");
    LeaveDoor();
  }
  // On the full-screen display the warning stands long enough to be read,
  // then the display it scrolled comes back as it was.
  if (CanRedraw()) {
    Pause(kWarningShownSeconds);
    RedrawPage(*before);
  }
}

void Door::Pause(int seconds) {
  // Measured on the monotonic clock: a pause across midnight ends on time.
  const int64_t end =
      clock_.MonotonicMs() + static_cast<int64_t>(seconds) * 1000;
  for (;;) {
    CheckTermination();
    // Once a termination signal is being acted on, the way out waits for
    // nothing.
    if (platform::TerminationRequested()) return;
    if (!CarrierPresent()) CarrierLossExit();
    state.CallAborted = 0;
    int64_t left = end - clock_.MonotonicMs();
    if (left <= 0) return;
    // Keys typed during a pause wait for the next input; they must not
    // cut the sleep short.
    WaitBriefly(static_cast<int>(left < 100 ? left : 100), false);
  }
}

void Door::LeaveDoor() {
  if (state.RaiseOnCarrierLoss == 1 && state.CallAborted == 1) {
    state.CallAborted = 0;
    if (call_lost_ && lost_call_unwinds_ == 0 && !call_lost_running_) {
      call_lost_running_ = true;
      call_lost_();
    }
    throw RunError(kCallAbortedError, "call aborted");
  }
  if (!TrimRight(state.ClosingLine1).empty()) {
    PrintText(std::string(state.ClosingLine1), 0, 1, 10);
    PrintText(std::string(state.ClosingLine2), 0, 1, 13);
    farewell_ = TrimRight(state.ClosingLine1) + "\n" +
                TrimRight(state.ClosingLine2) + "\n";
  } else {
    PrintText("Closing Door ", 0, 0, 10);
    for (int i = 0; i < 3; ++i) {
      Pause(1);
      PrintText(". ", 0, 0, 13);
    }
    PrintText("@X0CClick!", 0, 1, 12);
    std::string returning =
        "@X0EReturning you to @BOARDNAME@ @X0D. . . @X0FPlease wait @X0D. . .";
    PrintText(returning, 0, 1, 14);
    farewell_ = "Returning you to " + state.BoardName + " . . .\n";
  }
  // A failed rewrite would hand the BBS a call it cannot take back: the
  // sysop learns of it here and the BBS from the exit code.
  std::string failure = RewriteDropFile();
  int exit_code = 0;
  if (!failure.empty()) {
    screen_.Colour(12, 0);
    screen_.Print(failure, true);
    KeepMessage(failure);
    exit_code = 1;
  }
  log_.Write("end: " + (end_cause_.empty() ? std::string("the caller left")
                                           : end_cause_));
  farewell_.insert(0, kept_);
  line_.Close(Remote());
  // A hang-up signal from the sysop's terminal with the terminal gone (the
  // LOCAL console's terminal closed) is a terminal found lost: there is
  // nothing left to show or restore on it.
  const bool terminal_gone =
      console_.TerminalLost() ||
      (platform::HangupRequested() && console_.HasTerminal() &&
       platform::TerminalHungUp(STDOUT_FILENO));
  if (!terminal_gone) console_.Present();
  if (end_process_ && (!console_.HasTerminal() || terminal_gone)) {
    // As main would print it: a failure on standard error, else the
    // farewell on standard output when no terminal keeps the last page and
    // standard output is not the caller's line.
    const bool on_stdout = exit_code == 0;
    const bool say =
        !on_stdout || (!console_.HasTerminal() && !line_.OnStandardIo());
    platform::EndProcessNow(exit_code, say ? farewell_ : "", on_stdout);
  }
  throw ProgramEnd(exit_code);
}

std::string Door::RewriteDropFile() {
  // The console log-in has no drop file, and DOOR32.SYS is not written back.
  const DropLayout& layout = LayoutOf(state.BbsType);
  if (state.BbsType == "LOCAL" || layout.format == nullptr) return "";
  const std::string& path = state.DropFilePath;
  std::optional<std::string> old =
      drop_file_bytes_ ? drop_file_bytes_ : platform::ReadWholeFile(path);
  if (!old)
    return "Drop file ( " + path +
           " ) could not be read again to write it back.";

  DropCall call = state.Call;
  call.MinutesLeft = call_clock_.MinutesUntilEnd();
  call.CreditedMinutes = call_clock_.CreditedMinutes();
  std::string bytes;
  std::string error = layout.format(call, *old, bytes);
  if (!error.empty())
    return "Drop file ( " + path + " ) not written back: " +
           (error.rfind("has ", 0) == 0 || error.rfind("is ", 0) == 0 ? "it "
                                                                      : "") +
           error + ".";
  // The file made while the caller read his first screen, as long as the
  // drop file is still the one it was made beside.
  if (std::unique_ptr<platform::TempFile> prepared = std::move(drop_rewrite_)) {
    struct stat now {};
    if (lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
        now.st_dev == drop_device_ && now.st_ino == drop_inode_ &&
        (now.st_mode & 07777) == drop_mode_ && now.st_uid == drop_owner_ &&
        now.st_gid == drop_group_ && prepared->Write(bytes) &&
        prepared->Commit(platform::Durability::kSwapped))
      return "";
    // Anything else is written the long way (and fails there with its
    // reason); the unused file is removed as `prepared` goes.
  }
  // Trading names with the old file keeps a killed door from leaving half
  // a drop file. The BBS reads it as soon as the door has exited, from
  // memory; waiting for the disk (most of the time from a hang-up to the
  // exit) would only keep it across a power cut, after which the call it
  // describes is gone anyway.
  platform::IoResult written =
      platform::WriteWholeFile(path, bytes, platform::Durability::kSwapped);
  if (!written.ok()) return "Drop file not written back: " + written.message;
  return "";
}

void Door::PrepareDropFileRewrite() {
  if (drop_rewrite_tried_) return;
  drop_rewrite_tried_ = true;
  const DropLayout& layout = LayoutOf(state.BbsType);
  if (state.BbsType == "LOCAL" || layout.format == nullptr) return;
  // A drop file behind a link is replaced beside its target, which the
  // rewrite looks up itself.
  struct stat old {};
  if (lstat(state.DropFilePath.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
    return;
  auto temp = std::make_unique<platform::TempFile>(state.DropFilePath, &old);
  if (!temp->ok()) return;
  drop_device_ = old.st_dev;
  drop_inode_ = old.st_ino;
  drop_mode_ = old.st_mode & 07777;
  drop_owner_ = old.st_uid;
  drop_group_ = old.st_gid;
  drop_rewrite_ = std::move(temp);
}

void Door::StartupFailure(const std::string& message) {
  log_.Write("start-up failed: " + message);
  screen_.Colour(12, 0);
  screen_.Print(message, true);
  farewell_ = message + "\n";
  console_.Present();
  throw ProgramEnd(1);
}

}  // namespace morv::door
