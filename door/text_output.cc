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
namespace {

// A hexadecimal digit's value, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the next "@" from `from` is, or the end: a map's runs are a
// character long, so the first few are looked at one by one.
size_t NextCode(std::string_view text, size_t from) {
  const size_t near = std::min(text.size(), from + 8);
  for (size_t i = from; i < near; ++i)
    if (text[i] == '@') return i;
  const size_t at = text.find('@', near);
  return at == std::string_view::npos ? text.size() : at;
}

bool HasControlByte(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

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
  SendAfterStatus(text);
}

void Door::SendAfterStatus(std::string_view text) {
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

void Door::SendListedLines(std::string_view lines) {
  // Reading the clock costs as much as the rest of a group here: it is
  // read for every 16th group (64 lines) only.
  constexpr int64_t kStatusEveryMs = 250;
  constexpr unsigned kGroupsPerClock = 16;
  if (groups_listed_++ % kGroupsPerClock == 0) {
    const int64_t now = clock_.MonotonicMs();
    if (now - status_drawn_ms_ >= kStatusEveryMs) {
      DrawStatusLine();
      status_drawn_ms_ = now;
    }
  }
  SendAfterStatus(lines);
}

void Door::SendCodedText(std::string_view text) {
  // The caller's bytes, runs and colour changes alike, are gathered and go
  // to the line as one piece; a macro may send or ask itself, so what is
  // gathered goes before it. A text left half gathered by a lost call is
  // dropped here.
  const bool remote = Remote();
  const bool ansi = state.Call.AnsiEnabled != 0;
  gathered_.clear();
  auto send_gathered = [&] {
    if (gathered_.empty()) return;
    SendRemote(gathered_);
    gathered_.clear();
  };
  // The console's runs are gathered too, across the colour codes that
  // leave its colour as it is (a map row is ten codes of one colour or
  // two). Its colour is known from the last code of this walk as long as
  // no run since holds a control byte, which may change it. A lone run is
  // printed from the text itself; only runs that go together are copied.
  std::string_view local_run;
  bool local_copied = false;
  bool colour_known = false;
  size_t local_looked_at = 0;  // of local_run, for control bytes
  auto print_gathered = [&] {
    if (local_run.empty()) return;
    screen_.Print(local_copied ? std::string_view(local_gathered_) : local_run);
    local_run = {};
    local_copied = false;
    local_looked_at = 0;
  };
  // Whether the console's colour is still the one last set: what it is to
  // print since then (all of it waits in local_run) holds no control byte.
  auto colour_still_known = [&] {
    if (!colour_known) return false;
    if (HasControlByte(local_run.substr(local_looked_at))) {
      colour_known = false;
      return false;
    }
    local_looked_at = local_run.size();
    return true;
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t code_at = NextCode(text, i);
    // Ordinary characters up to the next code go out together, straight
    // from the text.
    if (code_at > i) {
      const std::string_view run = text.substr(i, code_at - i);
      if (remote) gathered_.append(run);
      if (!local_echo_off_) {
        if (local_run.empty()) {
          local_run = run;
        } else {
          if (!local_copied) local_gathered_.assign(local_run);
          local_gathered_.append(run);
          local_run = local_gathered_;
          local_copied = true;
        }
      }
    }
    i = code_at;
    if (i == text.size()) break;
    // The colour code, nearly every code there is, is read here; the
    // others, and a colour code cut short, by the scanner ("@Xb" is the
    // blink, whatever follows it).
    if (i + 3 < text.size() && text[i + 1] == 'X' && text[i + 2] != 'b') {
      const int background = HexValue(text[i + 2]);
      const int foreground = HexValue(text[i + 3]);
      if (background >= 0 && foreground >= 0) {
        if (foreground == foreground_ && background == background_ &&
            colour_still_known()) {
          if (remote && ansi)
            gathered_.append(TableColour(foreground, background));
        } else {
          print_gathered();
          gathered_.append(ColourChange(foreground, background).view());
          colour_known = true;
        }
        i += 4;
        continue;
      }
    }
    print_gathered();
    colour_known = false;
    const TextCode code = ScanCode(text, i);
    switch (code.kind) {
      case CodeKind::kBlink:
        if (remote && ansi) gathered_.append("\x1b[5m");
        screen_.Colour(foreground_ + 16, background_);
        break;
      case CodeKind::kInverse:
        if (remote && ansi) gathered_.append("\x1b[7m");
        screen_.Colour(background_, foreground_);
        break;
      case CodeKind::kNormal:
        if (remote && ansi) gathered_.append("\x1b[0m");
        screen_.Colour(foreground_, background_);
        break;
      case CodeKind::kColour:
        gathered_.append(ColourChange(code.foreground, code.background).view());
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
  print_gathered();
  send_gathered();
}

ControlSequence Door::ColourChange(int foreground, int background) {
  if (foreground == -5) return {};
  screen_.Colour(foreground, background);
  foreground_ = foreground;
  background_ = background;
  // Only an ANSI caller is sent the sequence.
  if (!Remote() || state.Call.AnsiEnabled == 0) return {};
  return AnsiColour(foreground, background);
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

std::string Door::ExpandMacro(std::string_view token) {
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
  ControlSequence sequence;
  if (Remote()) sequence = CursorPlace(row, column, 'f');
  if (row > 23) row = 23;
  if (column > 80) column = 80;
  screen_.Locate(row, column);
  if (Remote()) SendRemote(sequence);
}

void Door::BackspaceToColumn(int column) {
  const int repeat = screen_.Column() - column;
  if (repeat <= 0) return;
  // Each character rubbed out is a backspace, a blank and a backspace
  // again, on both sides; they go as one piece each.
  std::string rub_out;
  rub_out.reserve(static_cast<size_t>(repeat) * 3);
  for (int i = 0; i < repeat; ++i) rub_out += "\b \b";
  screen_.Print(rub_out);
  if (Remote()) SendRemote(rub_out);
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
      out += CursorPlace(row + 1, 1, 'H').view();
      for (int column = 0; column < platform::VideoPage::kColumns; ++column) {
        const int attr = page.Attr(row, column);
        if (attr != last_attr) {
          out += "\x1b[0m";
          out += AnsiColour(attr & 0x0F, (attr >> 4) & 7).view();
          if (attr & 0x80) out += "\x1b[5m";
          last_attr = attr;
        }
        // A cell holding a control byte shows blank: sent, it would act.
        const uint8_t ch = page.Char(row, column);
        out += static_cast<char>(
            ch == 0 || platform::IsTerminalControl(ch) ? ' ' : ch);
      }
    }
    out += "\x1b[0m";
    out += CursorPlace(image.row, image.column, 'H').view();
    SendRemote(out);
  }
  SendRemote(ColourChange(image.foreground, image.background));
  DrawStatusLine();
}

void Door::SendRemote(std::string_view text) {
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
