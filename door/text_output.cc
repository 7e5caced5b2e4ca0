// Text output: colour codes and macros inside texts, centring, the line
// counter used for paging, the bell, the two screen operations that act on
// both sides, the status line, and every transfer to the caller's line with
// its carrier check.
#include <algorithm>
#include <cctype>

#include "common/basic_number.h"
#include "common/text.h"
#include "door/door.h"
#include "door/status_line.h"
#include "door/text_codes.h"
#include "platform/cp437.h"

namespace morv::door {

void Door::ApplyCentring(std::string& text) {
  if (centre_column_ == 0) return;
  int indent = centre_column_ - screen_.Column();
  if (indent > 0) text.insert(0, static_cast<size_t>(indent), ' ');
  centre_column_ = 0;
}

void Door::CenterNext(const std::string& text) {
  int length = static_cast<int>(VisibleText(text).size());
  centre_column_ = WholePart((80.0 - length) / 2);
}

void Door::PrintText(std::string& text, int beep, int lines, int colour) {
  SendRemote(ColourChange(colour, background_));
  ApplyCentring(text);
  if (time_check_) {
    state.Call.MinutesLeft = call_clock_.MinutesUntilEnd();
    CheckTimeWarnings(state.Call.MinutesLeft);
  } else {
    time_check_ = true;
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

void Door::PrintLiteral(const std::string& text, int lines, int colour) {
  SendRemote(ColourChange(colour, background_));
  DrawStatusLine();
  if (Remote()) line_.Send(text, [this] { CheckTerminalLost(); });
  if (!local_echo_off_) screen_.Print(text);
  if (Remote() && !CarrierPresent()) CarrierLossExit();
  if (lines > 0) BlankLines(lines);
}

void Door::SendText(std::string_view text) {
  DrawStatusLine();
  if (text.find('@') == std::string_view::npos) {
    if (Remote()) line_.Send(text, [this] { CheckTerminalLost(); });
    // A listing's lines come whole; the console keeps only what shows.
    if (!local_echo_off_) {
      if (text.ends_with("\r\n"))
        screen_.PrintLines(text);
      else
        screen_.Print(text);
    }
  } else {
    SendCodedText(text);
  }
  if (Remote()) {
    if (!CarrierPresent()) CarrierLossExit();
    state.CallAborted = 0;
  }
}

void Door::SendCodedText(std::string_view text) {
  // The caller's bytes, runs and colour changes alike, are gathered and go
  // to the line as one piece; a macro may send or ask itself, so what is
  // gathered goes before it.
  std::string gathered;
  auto to_caller = [&](std::string_view bytes) {
    if (Remote()) gathered.append(bytes);
  };
  auto send_gathered = [&] {
    if (gathered.empty()) return;
    SendRemote(gathered);
    gathered.clear();
  };
  // Ordinary characters up to the next code go out together, straight
  // from the text.
  auto send = [&](std::string_view run) {
    if (run.empty()) return;
    to_caller(run);
    if (!local_echo_off_) screen_.Print(run);
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t code_at = text.find('@', i);
    if (code_at == std::string_view::npos) code_at = text.size();
    send(text.substr(i, code_at - i));
    i = code_at;
    if (i == text.size()) break;
    bool ansi = state.Call.AnsiEnabled != 0;
    TextCode code = ScanCode(text, i);
    switch (code.kind) {
      case CodeKind::kBlink:
        if (ansi) to_caller("\x1b[5m");
        screen_.Colour(foreground_ + 16, background_);
        break;
      case CodeKind::kInverse:
        if (ansi) to_caller("\x1b[7m");
        screen_.Colour(background_, foreground_);
        break;
      case CodeKind::kNormal:
        if (ansi) to_caller("\x1b[0m");
        screen_.Colour(foreground_, background_);
        break;
      case CodeKind::kColour:
        to_caller(ColourChange(code.foreground, code.background));
        break;
      case CodeKind::kNothing:
        break;
      case CodeKind::kMacro: {
        send_gathered();
        std::string value = ExpandMacro(code.token);
        SendRemote(value);
        screen_.Print(value);
        break;
      }
    }
    i += code.length;
  }
  send_gathered();
}

std::string Door::ColourChange(int foreground, int background) {
  if (foreground == -5) return "";
  screen_.Colour(foreground, background);
  foreground_ = foreground;
  background_ = background;
  // Only an ANSI caller is sent the sequence.
  if (!Remote() || state.Call.AnsiEnabled == 0) return "";
  return AnsiColourSequence(foreground, background);
}

namespace {

std::string MinutesLeftText(int minutes) {
  return NumberText(static_cast<float>(minutes));
}

}  // namespace

// A token not listed stands for nothing. The caller's fields keep their
// width in the drop file.
const Door::Macro Door::kMacros[] = {
    {"@BYTESLEFT@",
     [](Door& d) { return NumberTextDouble(d.state.Call.Caller.BytesLeft); }},
    {"@BYTELIMIT@",
     [](Door& d) { return NumberTextDouble(d.state.Call.Caller.ByteLimit); }},
    {"@CITY@",
     [](Door& d) { return PadRight(d.state.Call.Caller.CallerCity, 24); }},
    {"@DATAPHONE@",
     [](Door& d) { return PadRight(d.state.Call.Caller.DataPhone, 13); }},
    {"@DLBYTES@",
     [](Door& d) {
       return NumberTextDouble(d.state.Call.Caller.BytesDownloaded);
     }},
    {"@DLFILES@",
     [](Door& d) { return NumberText(d.state.Call.Caller.DownloadCount); }},
    {"@EXPDATE@",
     [](Door& d) { return PadRight(d.state.Call.Caller.ExpirationDate, 20); }},
    {"@FIRST@",
     [](Door& d) {
       return d.DoorCommand("NAME", d.state.Call.Caller.FirstName);
     }},
    {"@FIRSTU@", [](Door& d) { return d.state.Call.Caller.FirstName; }},
    {"@HOMEPHONE@",
     [](Door& d) { return PadRight(d.state.Call.Caller.HomePhone, 13); }},
    {"@KBLEFT@",
     [](Door& d) {
       return NumberTextDouble(static_cast<double>(
           static_cast<long long>(d.state.Call.Caller.BytesLeft / 1024)));
     }},
    {"@LASTDATEON@",
     [](Door& d) { return PadRight(d.state.Call.Caller.LastDateOn, 20); }},
    {"@LASTTIMEON@",
     [](Door& d) { return PadRight(d.state.Call.Caller.LastTimeOn, 5); }},
    {"@MINLEFT@",
     [](Door& d) { return MinutesLeftText(d.call_clock_.MinutesUntilEnd()); }},
    {"@TIMELEFT@",
     [](Door& d) { return MinutesLeftText(d.call_clock_.MinutesUntilEnd()); }},
    {"@NUMTIMESON@",
     [](Door& d) { return NumberText(d.state.Call.Caller.TimesOn); }},
    {"@SECURITY@",
     [](Door& d) { return NumberText(d.state.Call.Caller.SecurityLevel); }},
    {"@UPBYTES@",
     [](Door& d) {
       return NumberTextDouble(d.state.Call.Caller.BytesUploaded);
     }},
    {"@UPFILES@",
     [](Door& d) { return NumberText(d.state.Call.Caller.UploadCount); }},
    {"@USER@", [](Door& d) { return d.state.Call.Caller.UserName; }},
    {"@BOARDNAME@", [](Door& d) { return d.state.BoardName; }},
    {"@NODE@",
     [](Door& d) {
       return NumberText(static_cast<float>(d.state.Call.NodeNumber));
     }},
    {"@SYSDATE@", [](Door& d) { return d.clock_.Now().DateText(); }},
    {"@SYSTIME@",
     [](Door& d) { return d.clock_.Now().TimeText().substr(0, 5); }},
    {"@BEEP@",
     [](Door& d) {
       d.Beep();
       return std::string();
     }},
    {"@CLS@",
     [](Door& d) {
       d.ClearScreen();
       return std::string();
     }},
    {"@MORE@",
     [](Door& d) {
       d.DoorCommand("MORE");
       return std::string();
     }},
    {"@WAIT@",
     [](Door& d) {
       d.DoorCommand("PRES");
       return std::string();
     }},
};

std::string Door::ExpandMacro(const std::string& token) {
  for (const Macro& macro : kMacros)
    if (token == macro.token) return macro.expand(*this);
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
  if (line_count_ > 23) line_count_ = 0;
  for (int i = 0; i < count; ++i) {
    screen_.Print("", true);
    SendRemote("\r\n");
  }
  line_count_ += count;
}

void Door::Beep() {
  if (state.Call.LocalSound == -1) console_.Bell();
  SendRemote("\a");
}

void Door::ClearScreen() {
  line_count_ = 0;
  ColourChange(foreground_, background_);
  screen_.Clear();
  // An ANSI terminal clears and homes on ESC[2J ESC[H; many take a form
  // feed for a line feed, so only a caller without ANSI gets one.
  if (Remote())
    SendRemote(state.Call.AnsiEnabled != 0 ? "\x1b[2J\x1b[H" : "\f");
  DrawStatusLine();
}

void Door::MoveCursor(int& row, int& column) {
  if (state.Call.AnsiEnabled != 1) return;
  // The caller is sent the place asked for; the console keeps to its page.
  std::string sequence;
  if (Remote()) {
    sequence = "\x1b[";
    sequence += DecimalText(row);
    sequence += ';';
    sequence += DecimalText(column);
    sequence += 'f';
  }
  if (row > 23) row = 23;
  if (column > 80) column = 80;
  screen_.Locate(row, column);
  if (Remote()) SendRemote(sequence);
}

void Door::BackspaceToColumn(int column) {
  int repeat = screen_.Column() - column;
  for (int i = 0; i < repeat; ++i) {
    screen_.EraseChar();
    if (Remote()) SendRemote("\b \b");
  }
}

void Door::DrawStatusLine() {
  const platform::LocalTime now = clock_.Now();
  DrawStatusRows(status_line_.Rows(state, now.hour, now.minute),
                 screen_.page());
  screen_.PlaceCursor();
}

Door::PageImage Door::KeepPage() {
  return {console_.Page().bytes(), screen_.Row(), screen_.Column(), foreground_,
          background_};
}

void Door::RedrawPage(const PageImage& image) {
  console_.Page().SetBytes(image.bytes);
  screen_.Locate(image.row, image.column);
  if (Remote() && state.Call.AnsiEnabled != 0) {
    platform::VideoPage page;
    page.SetBytes(image.bytes);
    // The rows above the status line, each from its first column, with a
    // colour change wherever the attribute does.
    std::string out;
    int last_attr = -1;
    for (int row = 0; row < kWindowRows; ++row) {
      out += "\x1b[" + DecimalText(row + 1) + ";1H";
      for (int column = 0; column < platform::VideoPage::kColumns; ++column) {
        const int attr = page.Attr(row, column);
        if (attr != last_attr) {
          out += "\x1b[0m" + AnsiColourSequence(attr & 0x0F, (attr >> 4) & 7);
          if (attr & 0x80) out += "\x1b[5m";
          last_attr = attr;
        }
        // A cell holding a control byte shows blank: sent, it would act.
        const uint8_t ch = page.Char(row, column);
        out += static_cast<char>(
            ch == 0 || platform::IsTerminalControl(ch) ? ' ' : ch);
      }
    }
    out += "\x1b[0m\x1b[" + DecimalText(image.row) + ";" +
           DecimalText(image.column) + "H";
    SendRemote(out);
  }
  SendRemote(ColourChange(image.foreground, image.background));
  DrawStatusLine();
}

void Door::SendRemote(const std::string& text) {
  if (!Remote()) return;
  if (!CarrierPresent()) CarrierLossExit();
  state.CallAborted = 0;
  if (!line_.attached() || text.empty()) return;
  // A caller who stopped reading keeps the line full: a hang-up or a
  // termination signal ends that wait at once.
  if (!line_.Send(text, [this] { CheckTermination(); })) CarrierLossExit();
}

void Door::CarrierLossExit() {
  screen_.Colour(12, 0);
  screen_.Print("", true);
  screen_.Print("Carrier Dropped...", true);
  state.CallAborted = 1;
  state.Call.ConnectSpeed = 1;
  SetEndCause("carrier lost");
  LeaveDoor();
}

}  // namespace morv::door
