// The door: everything the caller sees and types, the call's time, the
// sysop's console and the way back to the BBS. The game reaches the caller
// only through the operations in the first section; the rest serve the
// door layers themselves and tests.
//
// Operations take their arguments as variables that they may change, as the
// door always has: centring puts blanks in front of the caller's text,
// MoveCursor lowers the caller's row and column, ShowFile may switch the
// caller's file name to its ANSI variant. Each such operation also accepts
// a temporary for callers who do not care.
#ifndef MORV_DOOR_DOOR_H_
#define MORV_DOOR_DOOR_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "door/door_exit.h"
#include "door/door_state.h"
#include "door/serial/remote_line.h"
#include "door/serial/serial_port.h"
#include "door/window/window.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace morv::door {

class Door {
 public:
  Door(platform::Console& console, platform::Clock& clock);

  DoorState state;

  // ---- Operations used by the game ----

  // Reads the command tail (as typed after the program name), the
  // configuration file and the caller's details; ends the program with a
  // message when they are unusable.
  void DoorStartup(const std::string& command_tail);
  [[noreturn]] void LeaveDoor();
  void ClearScreen();
  void MoveCursor(int& row, int& column);
  void MoveCursor(int&& row, int&& column) { MoveCursor(row, column); }
  void PrintText(std::string& text, int beep, int lines, int colour);
  void PrintText(std::string&& text, int beep, int lines, int colour) {
    PrintText(text, beep, lines, colour);
  }
  void PrintPlain(std::string& text, int lines);
  void PrintPlain(std::string&& text, int lines) { PrintPlain(text, lines); }
  void BlankLines(int count);
  void CenterNext(const std::string& text);
  static std::string TrimBoth(const std::string& text);
  void DoorCommand();
  void ShowFile(std::string& name, int ansi_variant, int paging,
                int key_at_end);
  void ShowFile(std::string&& name, int ansi_variant, int paging,
                int key_at_end) {
    ShowFile(name, ansi_variant, paging, key_at_end);
  }
  void Pause(int seconds);
  void InputLine(const std::string& prompt, int prompt_lines, int max_length,
                 int colour);
  void InputField(const std::string& prompt, int max_length, int ruler_colour,
                  int prompt_colour);
  std::string PollKey();
  void ShowTextLines(const std::vector<std::string>& lines, int centre,
                     int count);
  // A whole number from low up to high - 1: the whole part of r x (high -
  // low), r uniform in [0, 1), plus low. The bounds may be real; with low
  // above high the result lies from high + 1 up to low.
  int64_t RandomNumber(double low, double high);
  void PlayMusic(const std::string& notes, int enable);
  static std::string CutText(const std::string& text, int from, int to);

  // ---- Start-up and the call's time ----

  void LocalLogin();
  // Reads the drop file of `BbsType` at `DropFilePath` into the door state
  // (a call the command line made LOCAL stays at the console), opens the
  // caller's line for a remote call and fixes the call's end.
  void ReadDropFile(bool force_local);
  // Writes the drop file back for `BbsType`; "" or what went wrong.
  std::string RewriteDropFile();
  // Minutes until the call's end, counted across midnight.
  int MinutesUntilEnd();
  void CreditElapsedTime(int start_seconds_of_day);

  // Stops the program before the call has begun: the message goes to the
  // console in light red and is kept for the terminal after it is restored.
  [[noreturn]] void StartupFailure(const std::string& message);

  // ---- Text output ----

  void SendText(const std::string& text);
  std::string ColourChange(int foreground, int background);
  std::string ExpandMacro(const std::string& token);
  std::string VisibleText(const std::string& text);
  void Beep();
  void SendRemote(const std::string& text);
  [[noreturn]] void CarrierLossExit();

  // ---- Line input and chat ----

  std::string RemoteKey();
  void EchoKey(const std::string& key);
  void EraseLastChar();
  void ChatWordWrap();

  // ---- Console and status line ----

  void LocalLocate(int row, int column);
  void LocalColour(int foreground, int background);
  void LocalPrint(std::string& text, int line_end);
  void LocalPrint(std::string&& text, int line_end) {
    LocalPrint(text, line_end);
  }
  void LocalPadToColumn(int column);
  static int AnsiColourCode(int colour);
  static std::string AnsiColourSequence(int foreground, int background);
  void EraseInputLine();
  void BackspaceToColumn(int column);
  void DrawStatusLine();
  // The cursor of the active window, 1-based.
  int CursorRow() const;
  int CursorColumn() const;

  // ---- Door commands ----

  std::string PollLocalKey();
  static std::string ProperName(const std::string& text);

  // ---- Sysop keys and time warnings ----

  void HandleSysopKey(const std::string& key, int64_t& deadline_ms);
  void CheckTimeWarnings(int minutes);

  // ---- The caller's line ----

  // Opens the caller's line of a remote call once the caller's details are
  // read: standard input/output, an inherited socket or a serial device, as
  // LineKind says, through the serial library. Ends the program with a
  // message, before anything is sent, when the line cannot be used.
  void OpenCallerLine();
  // The serial port of the call on `device`: the IRQ=/ADDR=&H override,
  // the locked speed, the framing, CTS handshaking.
  void OpenCommPort(const std::string& irq_text, const std::string& addr_text,
                    std::unique_ptr<platform::LineDevice> device);
  // Sends what is still queued (for a short while at most) and closes the
  // port; nothing after a lost carrier.
  void CloseCallerLine();
  [[noreturn]] void CommPortFailure(int error);
  // True when the caller is on the door's standard input and output: then
  // nothing meant for the sysop may be written there.
  bool CallerOnStandardIo() const { return caller_on_stdio_; }
  serial::SerialLibrary& serial_library() { return serial_; }
  // Attaches the line of a remote call (owned by the caller of this).
  void AttachLine(serial::RemoteLine* line) { line_ = line; }
  bool CarrierPresent();
  std::string ReadRemoteChar();
  int RemoteCharsWaiting();

  // ---- For main and tests ----

  // What to print on the terminal once it is restored: the last words of
  // the door (closing lines or a start-up failure).
  const std::string& Farewell() const { return farewell_; }
  // Keeps a message for the terminal besides the closing lines.
  void KeepMessage(const std::string& message) { kept_ += message + "\n"; }
  platform::Console& console() { return console_; }
  platform::Clock& clock() { return clock_; }
  window::WindowLayer& windows() { return windows_; }
  // Seeds the random generator (tests); the clock is still mixed in.
  void SeedRandom(uint64_t seed) { random_state_ = seed; }

 private:
  bool Remote() const { return state.ConnectSpeed != 1; }
  // `word` is the upper-cased name the messages show, `typed` the same
  // name in the case the command line gave it.
  void ReadConfiguration(const std::string& word, const std::string& typed);
  void ShowPrompt(const std::string& prompt, int prompt_lines, int colour);
  void SetInputDefaults();
  // Sleeps until a key or a byte from the line may have come, or
  // `timeout_ms` has passed; `keyboard` false ignores waiting keys.
  void WaitBriefly(int timeout_ms, bool keyboard = true);
  // How long a prompt may sleep with no key: until the clock's next minute
  // or the keyboard deadline (and, on a remote call, a carrier check).
  int IdleWaitMs(int64_t deadline_ms);
  // The values the status line shows, and its two rows as they stand.
  std::string StatusLineKey();
  std::string StatusLineRows();
  void CheckTermination();
  void SysopShell(int64_t& deadline_ms);
  // The screen image file of this node: PW40 and the process number.
  std::string ScreenFileName() const;
  void WriteLocal(const std::string& text);
  // Queues text for the caller, waiting for room as long as the carrier
  // holds; what finds no carrier is dropped. Returns false then.
  bool QueueRemote(const std::string& text);
  // Puts the pending centring in front of the text.
  void ApplyCentring(std::string& text);

  platform::Console& console_;
  platform::Clock& clock_;
  window::WindowLayer windows_;
  serial::RemoteLine* line_ = nullptr;
  serial::SerialLibrary serial_;
  std::unique_ptr<serial::RemoteLine> port_line_;
  bool caller_on_stdio_ = false;
  // The call's times exist (log-in done or caller read): before that, a
  // hang-up ends the visit quietly.
  bool call_times_known_ = false;
  std::string farewell_;
  std::string kept_;
  bool termination_handled_ = false;
  // What the status line showed when last drawn, and its two rows then.
  std::string status_drawn_;
  std::string status_rows_;
  uint64_t random_state_;
};

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR_H_
