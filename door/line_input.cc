// Line input: the wait around the line editor. It reads keys from the
// console keyboard and the caller's line, keeps the status line current,
// watches the call clock and the keyboard limit, hands the sysop's keys on
// and runs the sysop chat.
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "common/text.h"
#include "door/door.h"
#include "platform/free_memory.h"
#include "platform/signals.h"

namespace morv::door {
namespace {

// A remote call's carrier is looked at at least this often while the door
// waits (a serial device's carrier drop need not wake a wait).
constexpr int64_t kCarrierCheckMs = 1000;
// Wakes a little past the minute, so that the clock read then shows it.
constexpr int64_t kPastTheMinuteMs = 5;
// The longest wait at a prompt with nobody at the console; a clock set
// forward meanwhile is seen no later than this.
constexpr int64_t kLongestSleepMs = 3600 * 1000;

std::string HourMinute(platform::Clock& clock) {
  return clock.Now().TimeText().substr(0, 5);
}

}  // namespace

void Door::ShowPrompt(const std::string& prompt, int colour,
                      const std::string& reply) {
  line_count_ = 0;
  PrintText(std::string(prompt), 0, 0, colour);
  PrintText(std::string(reply), 0, 0, kInputColour);
  SendRemote(ColourChange(kInputColour, background_));
}

void Door::CheckTerminalLost() {
  if (console_.TerminalLost()) CheckTermination();
}

void Door::WaitBriefly(int timeout_ms, bool keyboard) {
  CheckTerminalLost();
  // The first wait of a visit: what the caller is to see leaves first, then
  // the log has the visit's start.
  if (log_.HasHeld()) {
    line_.Flush();
    log_.WriteHeld();
  }
  PrepareDropFileRewrite();
  if (first_wait_work_) {
    line_.Flush();
    RunFirstWaitWork();
  }
  line_.Wait(timeout_ms, keyboard);
}

void Door::RunFirstWaitWork() {
  // Taken out first: work that throws is not run again.
  std::function<void()> work = std::move(first_wait_work_);
  first_wait_work_ = nullptr;
  if (work) work();
}

int Door::IdleWaitMs(int64_t deadline_ms) {
  // Nothing at a prompt changes by itself but the clock's minute (the
  // status line, the minutes left and their warnings) and the keyboard
  // limit; a key, a byte from the line or a signal ends the wait earlier.
  platform::LocalTime now = clock_.Now();
  int64_t wait =
      (60 - now.second) * 1000 - now.hundredths * 10 + kPastTheMinuteMs;
  // Without a console nobody sees the status line's clock: the next minute
  // that matters is the next time warning's, the call's end among them.
  if (!console_.HasTerminal()) {
    const int left = call_clock_.MinutesUntilEnd();
    const int due = CallClock::NextWarningBelow(left);
    if (left > due) wait += static_cast<int64_t>(left - due - 1) * 60000;
    wait = std::min(wait, kLongestSleepMs);
  }
  wait = std::min(wait, deadline_ms - clock_.MonotonicMs());
  if (Remote() && !line_.HangupEndsWait())
    wait = std::min(wait, kCarrierCheckMs);
  return static_cast<int>(std::max<int64_t>(wait, 1));
}

void Door::CheckTermination() {
  // A hang-up or a request to end reaches the game as a lost call, so the
  // player is saved before the program ends; it is acted on once. A
  // console terminal that closed without a hang-up signal is a hang-up.
  if (termination_handled_) return;
  if (!platform::TerminationRequested() && !platform::HangupRequested() &&
      !console_.TerminalLost())
    return;
  termination_handled_ = true;
  SetEndCause(platform::HangupRequested() ? "hang-up signal"
              : platform::TerminationRequested()
                  ? "termination signal"
                  : "the console's terminal closed");
  // Before the call has begun there is no visit to close: no time-up
  // message, no closing text, nothing to save.
  if (!call_begun_) {
    console_.Present();
    throw ProgramEnd(0);
  }
  state.CallAborted = 1;
  state.Call.ConnectSpeed = 1;
  LeaveDoor();
}

void Door::WatchTheTime(int64_t deadline_ms, const platform::LocalTime& now) {
  state.Call.MinutesLeft = call_clock_.MinutesUntilEnd(now);
  if (state.Call.MinutesLeft < 7) CheckTimeWarnings(state.Call.MinutesLeft);
  if (clock_.MonotonicMs() >= deadline_ms) {
    PrintText("Sorry, but your keyboard time has expired!", 1, 1, 12);
    SetEndCause("keyboard time expired");
    // Ended like a dropped call, so the game saves the player first.
    state.CallAborted = 1;
    LeaveDoor();
  }
}

std::string Door::InputLine(const std::string& prompt, int colour,
                            const InputMode& mode) {
  int64_t deadline = clock_.MonotonicMs() + KeyboardLimitMs();
  LineEditor editor(mode);
  int chat_start = 0;
  // Kept on the heap for a chat only: every prompt's frame stays small.
  std::unique_ptr<PageImage> chat_page;
  ShowPrompt(prompt, colour, editor.reply());
  int status_minute = -1;
  int status_minutes = INT_MIN;
  bool heap_returned = false;

  for (;;) {
    CheckTermination();
    // One reading of the clock serves the pass: the minutes left and the
    // status line's clock change together, at the minute.
    const platform::LocalTime now = clock_.Now();
    WatchTheTime(deadline, now);
    // Only a chat line wraps; the cursor is asked for only then.
    if (editor.chatting() && editor.WrapDue(screen_.Column())) {
      WrapChatLine(editor);
      continue;
    }
    const int minute_now = now.MinuteOfDay();
    if (minute_now != status_minute ||
        state.Call.MinutesLeft != status_minutes) {
      status_minute = minute_now;
      status_minutes = state.Call.MinutesLeft;
      DrawStatusLine();
    }

    std::string local = console_.PollKey();
    bool extended = local.size() == 2 && local[0] == '\0';
    if (extended && local[1] == platform::scan::kF10 && !editor.chatting()) {
      chat_page.reset(new PageImage(KeepPage()));
      StartChat(editor);
      chat_start = clock_.Now().SecondsOfDay();
      continue;
    }
    if (extended) {
      HandleSysopKey(local, deadline);
      continue;
    }
    if (local == "\x1b" && editor.chatting()) {
      EndChat(editor, chat_start);
      // The prompt comes back as it stood before the chat, with the screen
      // around it; a plain call gets it again on a new line.
      if (CanRedraw() && chat_page)
        RedrawPage(*chat_page);
      else
        ShowPrompt(prompt, colour, editor.reply());
      continue;
    }

    bool from_caller = local.empty();
    std::string key = from_caller ? RemoteKey() : local;
    if (key.empty()) {
      // A prompt that waits for its first key: what the steps before it
      // freed (files read whole, pages kept for a redraw) goes back once
      // the prompt has left, not at each key.
      if (!heap_returned) {
        line_.Flush();
        platform::ReturnFreedMemory();
        heap_returned = true;
      }
      WaitBriefly(IdleWaitMs(deadline));
      continue;
    }
    if (TakeKey(editor, key, from_caller, deadline)) break;
  }

  if (mode.newline) BlankLines(1);
  return editor.Answer();
}

bool Door::TakeKey(LineEditor& editor, const std::string& key, bool from_caller,
                   int64_t& deadline_ms) {
  LineEditor::Step step = editor.Key(key);
  switch (step.action) {
    case LineEditor::Action::kIgnored:
      break;
    case LineEditor::Action::kAdded:
      // In a chat the sysop's keys are light green, the caller's in the
      // input colour.
      if (editor.chatting())
        SendRemote(ColourChange(from_caller ? kInputColour : 10, background_));
      deadline_ms = clock_.MonotonicMs() + KeyboardLimitMs();
      Echo(step.echo);
      break;
    case LineEditor::Action::kErased:
      screen_.EraseChar();
      SendRemote("\b \b");
      break;
    case LineEditor::Action::kChatNewLine:
      line_count_ -= 1;
      BlankLines(1);
      break;
    case LineEditor::Action::kDone:
      Echo(step.echo);
      return true;
  }
  return false;
}

void Door::StartChat(LineEditor& editor) {
  BlankLines(3);
  PrintText("Sysop started chat at " + HourMinute(clock_), 0, 1, 15);
  BlankLines(1);
  std::string greeting = "Hello, " + state.Call.Caller.UserName + ". This is " +
                         state.SysopName + ". ";
  PrintText(std::string(greeting), 0, 0, 10);
  editor.StartChat(greeting);
}

void Door::EndChat(LineEditor& editor, int chat_start) {
  BlankLines(3);
  PrintText("Sysop ended chat at " + HourMinute(clock_), 0, 1, 15);
  BlankLines(2);
  editor.EndChat();
  call_clock_.CreditElapsedTime(chat_start);
}

void Door::WrapChatLine(LineEditor& editor) {
  std::optional<int> column = editor.Wrap();
  if (!column) return;
  BackspaceToColumn(*column);
  BlankLines(1);
  PrintText(std::string(editor.reply()), 0, 0, -5);
}

void Door::Echo(const std::string& shown) {
  if (shown.empty()) return;
  // The caller sees his key now, in one write, not with what follows it,
  // and before the console's page is drawn.
  SendRemote(shown);
  line_.SendQueued();
  screen_.Print(shown);
  console_.Present();
}

std::string Door::PollKey() {
  CheckTermination();
  // A key at the console goes before the caller's, which then stays for
  // the next input rather than being read and lost under it.
  std::string key = console_.PollKey();
  if (key.empty()) key = RemoteKey();
  // Callers ask again and again until a key comes; a short sleep between
  // empty answers keeps such a loop from spinning.
  if (key.empty()) WaitBriefly(50);
  return key;
}

std::string Door::InputField(const std::string& prompt, int max_length,
                             int ruler_colour, int prompt_colour) {
  centre_column_ = static_cast<int>(prompt.size());
  PrintText("(" + std::string(max_length > 0 ? max_length : 0, '-') + ")", 0, 1,
            ruler_colour);
  return InputLine(prompt, prompt_colour, InputMode().MaxLength(max_length));
}

bool Door::AskYesNo(const std::string& question, int colour) {
  std::string answer =
      Trim(InputLine(question + " [Y/n]", colour,
                     InputMode().OneKey().Upper().NoEcho().NoNewline()));
  if (answer.empty()) answer = "Y";  // Enter means yes
  PrintText(answer == "Y" ? " Yes" : " No", 0, 1, 13);
  return answer == "Y";
}

}  // namespace morv::door
