// Text output: colour codes and macros inside texts, the line counter used
// for paging, the bell, and every transfer to the caller's line with its
// carrier check.
#include <algorithm>
#include <cctype>

#include "common/basic_number.h"
#include "common/text.h"
#include "door/door.h"
#include "door/text_codes.h"

namespace morv::door {

void Door::ApplyCentring(std::string& text) {
  if (state.CentreColumn == 0) return;
  int indent = state.CentreColumn - CursorColumn();
  if (indent > 0) text.insert(0, static_cast<size_t>(indent), ' ');
  state.CentreColumn = 0;
}

void Door::PrintText(std::string& text, int beep, int lines, int colour) {
  SendRemote(ColourChange(colour, state.CurrentBackground));
  ApplyCentring(text);
  if (state.TimeCheck != "N") {
    state.MinutesLeft = MinutesUntilEnd();
    CheckTimeWarnings(state.MinutesLeft);
  } else {
    state.TimeCheck = "Y";
  }
  SendText(text);
  if (beep == 1) Beep();
  if (lines > 0) BlankLines(lines);
}

void Door::PrintPlain(std::string& text, int lines) {
  ApplyCentring(text);
  SendText(text);
  if (lines > 0) BlankLines(lines);
}

void Door::SendText(const std::string& text) {
  DrawStatusLine();
  std::string run;  // ordinary characters waiting to be written together
  auto flush = [&] {
    if (run.empty()) return;
    if (Remote() && line_ != nullptr) QueueRemote(run);
    if (state.LocalEchoOff != 1) WriteLocal(run);
    run.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '@') {
      run += text[i++];
      continue;
    }
    flush();
    bool ansi = state.AnsiEnabled != 0;
    TextCode code = ScanCode(text, i);
    switch (code.kind) {
      case CodeKind::kBlink:
        if (ansi) SendRemote("\x1b[5m");
        LocalColour(state.CurrentForeground + 16, state.CurrentBackground);
        break;
      case CodeKind::kInverse:
        if (ansi) SendRemote("\x1b[7m");
        LocalColour(state.CurrentBackground, state.CurrentForeground);
        break;
      case CodeKind::kNormal:
        if (ansi) SendRemote("\x1b[0m");
        LocalColour(state.CurrentForeground, state.CurrentBackground);
        break;
      case CodeKind::kColour:
        SendRemote(ColourChange(code.foreground, code.background));
        break;
      case CodeKind::kNothing:
        break;
      case CodeKind::kMacro: {
        std::string value = ExpandMacro(code.token);
        SendRemote(value);
        WriteLocal(value);
        break;
      }
    }
    i += code.length;
  }
  flush();
  if (Remote()) {
    if (!CarrierPresent()) CarrierLossExit();
    state.CallAborted = 0;
  }
}

std::string Door::ColourChange(int foreground, int background) {
  if (foreground == -5) return "";
  std::string sequence = AnsiColourSequence(foreground, background);
  LocalColour(foreground, background);
  if (state.AnsiEnabled == 0) sequence.clear();
  state.CurrentForeground = foreground;
  state.CurrentBackground = background;
  return sequence;
}

std::string Door::ExpandMacro(const std::string& token) {
  const CallerRecord& c = state.Caller;
  auto number = [](double v) { return NumberTextDouble(v); };
  auto single = [](float v) { return NumberText(v); };
  if (token == "@BYTESLEFT@") return number(c.BytesLeft);
  if (token == "@BYTELIMIT@") return number(c.ByteLimit);
  if (token == "@CITY@") return PadRight(c.CallerCity, 24);
  if (token == "@DATAPHONE@") return PadRight(c.DataPhone, 13);
  if (token == "@DLBYTES@") return number(c.BytesDownloaded);
  if (token == "@DLFILES@") return single(c.DownloadCount);
  if (token == "@EXPDATE@") return PadRight(c.ExpirationDate, 20);
  if (token == "@FIRST@") {
    state.CommandWord = "NAME";
    state.CommandArg = c.FirstName;
    DoorCommand();
    return state.CommandResult;
  }
  if (token == "@FIRSTU@") return c.FirstName;
  if (token == "@HOMEPHONE@") return PadRight(c.HomePhone, 13);
  if (token == "@KBLEFT@")
    return number(
        static_cast<double>(static_cast<long long>(c.BytesLeft / 1024)));
  if (token == "@LASTDATEON@") return PadRight(c.LastDateOn, 20);
  if (token == "@LASTTIMEON@") return PadRight(c.LastTimeOn, 5);
  if (token == "@MINLEFT@" || token == "@TIMELEFT@")
    return single(static_cast<float>(MinutesUntilEnd()));
  if (token == "@NUMTIMESON@") return single(c.TimesOn);
  if (token == "@SECURITY@") return single(c.SecurityLevel);
  if (token == "@UPBYTES@") return number(c.BytesUploaded);
  if (token == "@UPFILES@") return single(c.UploadCount);
  if (token == "@USER@") return state.UserName;
  if (token == "@BOARDNAME@") return state.BoardName;
  if (token == "@NODE@") return single(static_cast<float>(state.NodeNumber));
  if (token == "@SYSDATE@") return clock_.Now().DateText();
  if (token == "@SYSTIME@") return clock_.Now().TimeText().substr(0, 5);
  if (token == "@BEEP@") {
    Beep();
    return "";
  }
  if (token == "@CLS@") {
    ClearScreen();
    return "";
  }
  if (token == "@MORE@" || token == "@WAIT@") {
    state.CommandWord = token == "@MORE@" ? "MORE" : "PRES";
    DoorCommand();
    return "";
  }
  return "";
}

std::string Door::VisibleText(const std::string& text) {
  std::string visible;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '@') {
      visible += text[i++];
      continue;
    }
    TextCode code = ScanCode(text, i);
    if (code.kind == CodeKind::kMacro) visible += ExpandMacro(code.token);
    i += code.length;
  }
  return visible;
}

void Door::BlankLines(int count) {
  if (state.LineCount > 23) state.LineCount = 0;
  for (int i = 0; i < count; ++i) {
    LocalPrint("", 1);
    SendRemote("\r\n");
  }
  state.LineCount += count;
}

void Door::Beep() {
  if (state.LocalSound == -1) console_.Bell();
  SendRemote("\a");
}

void Door::SendRemote(const std::string& text) {
  if (!Remote()) return;
  if (!CarrierPresent()) CarrierLossExit();
  state.CallAborted = 0;
  if (line_ == nullptr || text.empty()) return;
  if (!QueueRemote(text)) CarrierLossExit();
}

bool Door::QueueRemote(const std::string& text) {
  // A text longer than the transmit ring goes in pieces, each waiting for
  // room; the carrier, the hang-up signal and the line's own limit on a
  // caller who stopped reading end a wait on a line that never drains.
  size_t at = 0;
  while (at < text.size()) {
    size_t piece = std::min<size_t>(text.size() - at, serial::kRingSize);
    while (line_->QueuedCount() + static_cast<int>(piece) > serial::kRingSize) {
      // A full ring is sent first; only a line that takes no more now is
      // waited for.
      line_->Flush();
      if (line_->QueuedCount() + static_cast<int>(piece) <= serial::kRingSize)
        break;
      WaitBriefly(20, false);
      if (!CarrierPresent()) return false;
    }
    if (line_->Send(std::string_view(text).substr(at, piece)) != 0)
      return false;
    at += piece;
  }
  return true;
}

void Door::CarrierLossExit() {
  LocalColour(12, 0);
  LocalPrint("", 1);
  LocalPrint("Carrier Dropped...", 1);
  state.CallAborted = 1;
  state.ConnectSpeed = 1;
  LeaveDoor();
}

}  // namespace morv::door
