// The door: the game's face on everything the caller sees and types, the
// call's time, the sysop's console and the way back to the BBS. Behind it
// stand its parts, each with its own header: the caller's line
// (CallerLine), the console's text window (LocalScreen), the call's clock
// (CallClock), the status line and the line editor of its prompts.
//
// Output operations take their text as a variable that they may change, as
// the door always has: centring puts blanks in front of the caller's text,
// MoveCursor lowers the caller's row and column, ShowFile may switch the
// caller's file name to its ANSI variant. Each also accepts a temporary for
// callers who do not care.
#ifndef MORV_DOOR_DOOR_H_
#define MORV_DOOR_DOOR_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/call_clock.h"
#include "door/caller_line.h"
#include "door/door_exit.h"
#include "door/door_log.h"
#include "door/door_state.h"
#include "door/line_editor.h"
#include "door/local_screen.h"
#include "door/status_line.h"
#include "door/text_codes.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/video_page.h"

namespace morv::platform {
class TempFile;
}  // namespace morv::platform

namespace morv::door {

class Door {
 public:
  Door(platform::Console& console, platform::Clock& clock);
  ~Door();

  DoorState state;

  // ---- The visit ----

  // Reads the command tail (as typed after the program name), the
  // configuration file and the caller's details, and opens the caller's
  // line; ends the program with a message when they are unusable.
  void DoorStartup(const std::string& command_tail);
  // Says goodbye, writes the drop file back and ends the program (or hands
  // an aborted call to the game's error handler first).
  [[noreturn]] void LeaveDoor();
  // Stops the program before the call has begun: the message goes to the
  // console in light red and is kept for the terminal after it is restored.
  [[noreturn]] void StartupFailure(const std::string& message);
  // Keeps an error's message for the terminal besides the closing lines,
  // and logs it.
  void KeepMessage(const std::string& message);
  // A fault the caller is told of in his own words: the whole message
  // (file, cause) goes to the door's log and to standard error (on a
  // console that holds the terminal, kept for after it is restored), never
  // to the caller.
  void ReportFault(const std::string& message);

  // ---- Output ----

  void ClearScreen();
  void MoveCursor(int& row, int& column);
  void MoveCursor(int&& row, int&& column) { MoveCursor(row, column); }
  void PrintText(std::string& text, int beep, int lines, int colour);
  void PrintText(std::string&& text, int beep, int lines, int colour) {
    PrintText(text, beep, lines, colour);
  }
  void PrintPlain(std::string& text, int lines);
  void PrintPlain(std::string&& text, int lines) { PrintPlain(text, lines); }
  // Prints `text` as it stands, in `colour`: an "@" is an "@" here, never
  // the start of a colour or a macro. For texts that callers typed.
  void PrintLiteral(const std::string& text, int lines, int colour);
  void BlankLines(int count);
  // Centres the next text printed on the text's visible length.
  void CenterNext(const std::string& text);
  void ShowFile(std::string& name, int ansi_variant, int paging,
                int key_at_end);
  void ShowFile(std::string&& name, int ansi_variant, int paging,
                int key_at_end) {
    ShowFile(name, ansi_variant, paging, key_at_end);
  }
  // ShowFile of a text file's content already in hand (read by the same
  // open that wrote to it).
  void ShowFileText(const std::string& text, int paging, int key_at_end);
  // Lines 1 to `count` of `lines`, centred when `centre` is 1; a blank,
  // Ctrl-K or Ctrl-X stops the listing.
  void ShowTextLines(const std::vector<std::string>& lines, int centre,
                     int count);
  void PlayMusic(const std::string& notes, int enable);
  // Waits, watching the carrier; keys typed meanwhile wait for the next
  // prompt.
  void Pause(int seconds);

  // ---- Input ----

  // Shows the prompt in `colour` and reads the reply as `mode` says, within
  // the keyboard limit, the call's time and the sysop's keys.
  std::string InputLine(const std::string& prompt, int colour,
                        const InputMode& mode = {});
  // A line of at most `max_length` keys under a ruler of that length.
  std::string InputField(const std::string& prompt, int max_length,
                         int ruler_colour, int prompt_colour);
  // "question [Y/n]" answered by one key, shown as " Yes" or " No"; Enter
  // means yes.
  bool AskYesNo(const std::string& question, int colour = 9);
  // A key from the console or the caller, "" when none came in a moment.
  std::string PollKey();

  // ---- Services ----

  // A door command ("PRES", "rtrim", "NAME", ...) on `arg`; its result,
  // "" for a command that gives none.
  std::string DoorCommand(const std::string& word, const std::string& arg = "");
  // A whole number from low up to high - 1: the whole part of r x (high -
  // low), r uniform in [0, 1), plus low. The bounds may be real; with low
  // above high the result lies from high + 1 up to low.
  int64_t RandomNumber(double low, double high);

  // ---- For the game and main ----

  platform::Clock& clock() { return clock_; }
  DoorLog& log() { return log_; }
  // What to print on the terminal once it is restored: the last words of
  // the door (closing lines or a start-up failure).
  const std::string& Farewell() const { return farewell_; }
  bool CallerOnStandardIo() const { return line_.OnStandardIo(); }
  // With `on`, LeaveDoor ends the process itself once the visit is closed
  // when nothing is left to put back: no sysop's terminal to restore (none
  // was used, or it is gone). The player is saved, the drop file and the
  // log line are written and the line is closed by then; the farewell goes
  // where main would print it, and the destructors, which would only free
  // memory and close descriptors, do not run. Off (for tests), LeaveDoor
  // always throws ProgramEnd.
  void EndProcessOnLeaving(bool on) { end_process_ = on; }
  // Work that the visit's first screen does not need (checks of the game's
  // files): it runs at the first wait for a key, once that screen has left
  // for the caller, or at RunFirstWaitWork if that comes first. What it
  // throws comes out of the wait.
  void AtFirstWait(std::function<void()> work) {
    first_wait_work_ = std::move(work);
  }
  // Runs the work given to AtFirstWait now, unless it has run.
  void RunFirstWaitWork();
  // With RaiseOnCarrierLoss at 1, an aborted call reaches the game as
  // RunError 255, thrown from where the loss was found. With a handler
  // given here, LeaveDoor calls it there instead, and the handler ends the
  // visit (it does not return): nothing is unwound on the way, which a
  // hang-up, the commonest end of a call, need not pay for. A part of the
  // game that must see the loss on its way out (to finish a move it has
  // begun) holds a LostCallUnwinds while it runs, and the loss is thrown
  // as before; so is a second loss while the handler runs.
  void OnCallLost(std::function<void()> handler) {
    call_lost_ = std::move(handler);
  }
  // True once the handler given to OnCallLost has been called.
  bool HandlingLostCall() const { return call_lost_running_; }
  class LostCallUnwinds {
   public:
    explicit LostCallUnwinds(Door& door) : door_(door) {
      ++door_.lost_call_unwinds_;
    }
    ~LostCallUnwinds() { --door_.lost_call_unwinds_; }
    LostCallUnwinds(const LostCallUnwinds&) = delete;
    LostCallUnwinds& operator=(const LostCallUnwinds&) = delete;

   private:
    Door& door_;
  };

 private:
  friend class TestDoor;  // the door's test fixture

  // The colour of what the caller types.
  static constexpr int kInputColour = 11;
  // A prompt with no key for this long ends the call (IDLE=).
  int64_t KeyboardLimitMs() const {
    return static_cast<int64_t>(state.IdleSeconds) * 1000;
  }
  // How long a terminal asked about UTF-8 has to answer.
  static constexpr int kCharsetAnswerMs = 400;
  // How long a time warning stands over the full-screen display.
  static constexpr int kWarningShownSeconds = 2;
  // The rows of the window above the console's status line.
  static constexpr int kWindowRows = 23;

  bool Remote() const { return state.Call.ConnectSpeed != 1; }

  // Start-up (door_startup.cc). A mistake on the command line: the message
  // and the examples of its use.
  [[noreturn]] void UsageFailure(const std::string& first);
  // `word` is the upper-cased name the messages
  // show, `typed` the same name in the case the command line gave it.
  void ReadConfiguration(const std::string& word, const std::string& typed);
  // Reads the drop file of `BbsType` at `DropFilePath` into the call (a
  // call the command line made LOCAL stays at the console), opens the
  // caller's line for a remote call and starts the call's clock.
  void ReadDropFile(bool force_local);
  void LocalLogin();
  std::string AskAtLogin(const std::string& question, int colour);
  // Opens the caller's line that the call names; ends the program with a
  // message, before anything is sent, when it cannot be used.
  void OpenCallerLine();
  // Writes the drop file back for `BbsType`; "" or what went wrong.
  std::string RewriteDropFile();
  // Makes the temporary file that the drop file's rewrite will fill and
  // trade names with, once per visit, while the caller reads his first
  // screen: a hang-up then leaves without making a file.
  void PrepareDropFileRewrite();
  // The log's start line: the node, the caller and the line he is on.
  void LogStart();
  // Tells the sysop, on standard error and in the log, when the game
  // directory is on a network file system that is not mounted as several
  // machines sharing it need.
  void WarnOfNetworkFs();
  // A message for the sysop alone: to the log as "`kind`: message" and to
  // standard error.
  void TellSysop(const char* kind, const std::string& message);
  // Why the visit ends, for the log; the first cause given stands.
  void SetEndCause(const char* cause) {
    if (end_cause_.empty()) end_cause_ = cause;
  }

  // Output (text_output.cc).
  void SendText(std::string_view text);
  // SendText for a listing's group of whole plain lines. While lines go
  // out, only the clock can change the status line, so it is drawn again
  // once a quarter second has passed since it last was (looked at every
  // 16 groups), not for every group: ten thousand lines would otherwise
  // draw it 2,500 times.
  void SendListedLines(std::string_view lines);
  // SendText's part after the status line.
  void SendAfterStatus(std::string_view text);
  // SendText's part for a text with codes.
  void SendCodedText(std::string_view text);
  // The colours of what follows, and the caller's sequence for them (none
  // for a plain-text caller or a local call).
  ControlSequence ColourChange(int foreground, int background);
  std::string ExpandMacro(std::string_view token);
  std::string VisibleText(const std::string& text);
  void Beep();
  void SendRemote(std::string_view text);
  [[noreturn]] void CarrierLossExit();
  void ApplyCentring(std::string& text);
  void BackspaceToColumn(int column);
  void DrawStatusLine();
  // What the window showed, to be drawn again after a chat or the shell
  // wrote over it: the page, the cursor and the colours of the moment.
  struct PageImage {
    std::array<uint8_t, platform::VideoPage::kBytes> bytes;
    int row, column, foreground, background;
  };
  PageImage KeepPage();
  // Only an ANSI call has the full-screen display, and only there can the
  // caller's terminal be given a page again; a plain call scrolls on.
  bool CanRedraw() const { return state.Call.AnsiEnabled != 0; }
  // Draws the window as `image` holds it at the console and, as ANSI, on
  // the caller's terminal, and leaves the cursor and colours as they were.
  void RedrawPage(const PageImage& image);

  // The caller's line (remote.cc): on a local call the carrier is always
  // there and nothing is ever waiting.
  bool CarrierPresent();
  // The caller's next key ("" for none); keys the door has no use for
  // (cursor and function keys) are taken and dropped.
  std::string RemoteKey();
  // Takes the caller's next key only when it is one that stops a listing
  // (a blank, Ctrl-K, Ctrl-X) and says so; any other key is left, in its
  // place, for the next prompt.
  bool TakeRemoteStopKey();
  static bool IsStopKey(const std::string& key);
  // How many lines of a listing go before its More prompt.
  int PageLines();

  // Input (line_input.cc).
  void ShowPrompt(const std::string& prompt, int colour,
                  const std::string& reply);
  // Sleeps until a key or a byte from the line may have come, or
  // `timeout_ms` has passed; `keyboard` false ignores waiting keys.
  void WaitBriefly(int timeout_ms, bool keyboard = true);
  // How long a prompt may sleep with no key: until the clock's next minute
  // or the keyboard deadline (and, on a remote call, a carrier check).
  int IdleWaitMs(int64_t deadline_ms);
  // Ends the visit on a hang-up, a request to end or a lost terminal.
  void CheckTermination();
  // The last look at the keyboard may have found its terminal closed: that
  // is acted on before a wait, not after it.
  void CheckTerminalLost();
  // The minutes left at `now`, their warnings and the keyboard limit.
  void WatchTheTime(int64_t deadline_ms, const platform::LocalTime& now);
  // Acts on one key of a prompt; true when the reply is complete. A key
  // added to the reply renews the keyboard limit.
  bool TakeKey(LineEditor& editor, const std::string& key, bool from_caller,
               int64_t& deadline_ms);
  void StartChat(LineEditor& editor);
  void EndChat(LineEditor& editor, int chat_start);
  void WrapChatLine(LineEditor& editor);
  void Echo(const std::string& shown);

  // The call's time and the sysop (call_time.cc, sysop_keys.cc).
  void CheckTimeWarnings(int minutes);
  void HandleSysopKey(const std::string& key, int64_t& deadline_ms);
  void SysopShell(int64_t& deadline_ms);
  // The screen image file of this node: PW40, the host name and the process
  // number.
  std::string ScreenFileName() const;

  // Door commands (door_command.cc).
  std::string MorePrompt(const std::string& text, bool answer);

  // The "@" macros and what each stands for (text_output.cc), and the door
  // command keywords, each starting the words it answers (door_command.cc).
  struct Macro {
    const char* token;
    std::string (*expand)(Door& door);
  };
  struct Command {
    const char* keyword;
    std::string (*run)(Door& door, const std::string& arg);
  };
  static const Macro kMacros[];
  static const Command kCommands[];

  platform::Console& console_;
  platform::Clock& clock_;
  LocalScreen screen_;
  CallerLine line_;
  CallClock call_clock_;
  DoorLog log_;
  std::string end_cause_;
  // The call has begun (log-in done or caller read): before that, a
  // hang-up ends the visit quietly.
  bool call_begun_ = false;
  bool termination_handled_ = false;
  bool end_process_ = false;         // see EndProcessOnLeaving
  std::function<void()> call_lost_;  // see OnCallLost
  int lost_call_unwinds_ = 0;        // LostCallUnwinds alive
  bool call_lost_running_ = false;
  std::string farewell_;
  std::string kept_;
  // The drop file as start-up read it: the BBS does not change it while
  // the door runs, so it is written back from these bytes.
  std::optional<std::string> drop_file_bytes_;
  // The rewrite's file, made beside the drop file as it then was (its
  // device, inode, mode and owner).
  std::unique_ptr<platform::TempFile> drop_rewrite_;
  bool drop_rewrite_tried_ = false;
  std::function<void()> first_wait_work_;
  uint64_t drop_device_ = 0, drop_inode_ = 0;
  uint32_t drop_mode_ = 0, drop_owner_ = 0, drop_group_ = 0;
  uint64_t random_state_;

  // What output keeps between texts.
  int foreground_ = 7;
  int background_ = 0;
  int centre_column_ = 0;   // the column the next text starts at, 0 none
  StatusLine status_line_;  // the status rows of the last layout
  // When a listing last drew the status line.
  int64_t status_drawn_ms_ = INT64_MIN / 2;
  unsigned groups_listed_ = 0;
  int line_count_ = 0;           // lines since the last prompt, for paging
  bool time_check_ = true;       // false: the next text skips the time check
  bool local_echo_off_ = false;  // texts go to the caller only
  // The caller's and the console's bytes of a text with codes, gathered
  // to go as one piece each; kept, with their room, from text to text.
  std::string gathered_;
  std::string local_gathered_;

  // The lines of a file shown by ShowFile, page by page; nullptr shows
  // that the file was not found.
  void ShowText(const std::string* text, int paging, int key_at_end);
  // The screens of art shown this visit, by the name asked for and whether
  // the caller takes ANSI: a redraw shows its art without going to the
  // disk. Text files (the news) are read at each showing.
  struct Art {
    std::string name;  // the file shown, with "G." when the ANSI one was
    std::string text;  // the whole file
  };
  std::map<std::string, Art> art_;
};

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR_H_
