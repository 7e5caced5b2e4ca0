// Line input: the polling loop that reads the caller's reply from the
// console keyboard and the caller's line, keeps the status line current,
// watches the call clock and the keyboard limit, hands the sysop's keys on
// and runs the sysop chat.
#include <algorithm>
#include <climits>

#include "common/text.h"
#include "door/door.h"
#include "platform/signals.h"

namespace morv::door {
namespace {

// A remote call's carrier is looked at at least this often while the door
// waits (a serial device's carrier drop need not wake a wait).
constexpr int64_t kCarrierCheckMs = 1000;
// Wakes a little past the minute, so that the clock read then shows it.
constexpr int64_t kPastTheMinuteMs = 5;

std::string HourMinute(platform::Clock& clock) {
  return clock.Now().TimeText().substr(0, 5);
}

}  // namespace

void Door::ShowPrompt(const std::string& prompt, int prompt_lines, int colour) {
  state.LineCount = 0;
  PrintText(std::string(prompt), 0, 0, colour);
  if (prompt_lines > 0) BlankLines(prompt_lines);
  PrintText(std::string(state.Reply), 0, 0, state.InputColour);
  SendRemote(ColourChange(state.InputColour, state.CurrentBackground));
}

void Door::WaitBriefly(int timeout_ms, bool keyboard) {
  // The last look at the keyboard may have found its terminal closed: that
  // is acted on now, not after the wait.
  if (console_.TerminalLost()) CheckTermination();
  // Output gathered since the last wait leaves now, in as few writes as
  // the line takes; what the line cannot take yet is tried again soon.
  if (line_ != nullptr) {
    line_->Flush();
    if (line_->QueuedCount() > 0 && timeout_ms > 10) timeout_ms = 10;
    // A key taken in earlier (during output) no longer wakes the wait: it
    // is answered now. A pause does not answer keys, so it sleeps on (a
    // zero timeout there would spin until the pause is over).
    if (keyboard && line_->ReceiveCount() > 0) timeout_ms = 0;
  }
  int fds[1] = {line_ != nullptr ? line_->WaitDescriptor() : -1};
  std::span<const int> line_fds(fds, fds[0] >= 0 ? 1 : 0);
  if (keyboard)
    console_.Wait(timeout_ms, line_fds);
  else
    console_.Sleep(timeout_ms, line_fds);
  // What woke the wait is taken in at once.
  if (line_ != nullptr) line_->TakeIn();
}

int Door::IdleWaitMs(int64_t deadline_ms) {
  // Nothing at a prompt changes by itself but the clock's minute (the
  // status line, the minutes left and their warnings) and the keyboard
  // limit; a key, a byte from the line or a signal ends the wait earlier.
  platform::LocalTime now = clock_.Now();
  int64_t wait =
      (60 - now.second) * 1000 - now.hundredths * 10 + kPastTheMinuteMs;
  wait = std::min(wait, deadline_ms - clock_.MonotonicMs());
  if (Remote()) wait = std::min(wait, kCarrierCheckMs);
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
  // Before the call's times exist there is no visit to close: no time-up
  // message, no closing text, nothing to save.
  if (!call_times_known_) {
    console_.Present();
    throw ProgramEnd(0);
  }
  state.CallAborted = 1;
  state.ConnectSpeed = 1;
  LeaveDoor();
}

void Door::InputLine(const std::string& prompt, int prompt_lines,
                     int max_length, int colour) {
  const int64_t timeout_ms = static_cast<int64_t>(state.KeyboardTimeout) * 1000;
  int64_t deadline = clock_.MonotonicMs() + timeout_ms;
  bool chatting = false;
  std::string saved_reply, saved_allowed, saved_mask;
  int saved_max_length = 0;
  int saved_echo_off = 0;
  int chat_start = 0;
  // A chat line with no blank cannot be broken; the wrap then waits for
  // the next key instead of repeating on the same cursor position.
  bool wrap_done = false;

  state.Reply = "";
  ShowPrompt(prompt, prompt_lines, colour);
  std::string status_clock;
  int status_minutes = INT_MIN;

  for (;;) {
    CheckTermination();
    state.MinutesLeft = MinutesUntilEnd();
    if (state.MinutesLeft < 7) CheckTimeWarnings(state.MinutesLeft);
    if (clock_.MonotonicMs() >= deadline) {
      PrintText("Sorry, but your keyboard time has expired!", 1, 1, 12);
      // Ended like a dropped call, so the game saves the player first.
      state.CallAborted = 1;
      LeaveDoor();
    }
    if (chatting && !wrap_done && CursorColumn() == 79) {
      ChatWordWrap();
      wrap_done = true;
      continue;
    }
    std::string clock_now = HourMinute(clock_);
    if (clock_now != status_clock || state.MinutesLeft != status_minutes) {
      status_clock = clock_now;
      status_minutes = state.MinutesLeft;
      DrawStatusLine();
    }

    std::string local = console_.PollKey();
    bool extended = local.size() == 2 && local[0] == '\0';
    if (extended && local[1] == platform::scan::kF10 && !chatting) {
      BlankLines(3);
      PrintText("Sysop started chat at " + HourMinute(clock_), 0, 1, 15);
      BlankLines(1);
      std::string greeting =
          "Hello, " + state.UserName + ". This is " + state.SysopName + ". ";
      PrintText(std::string(greeting), 0, 0, 10);
      saved_reply = state.Reply;
      state.Reply = greeting;
      saved_max_length = max_length;
      max_length = 0;
      saved_allowed = state.AllowedKeys;
      state.AllowedKeys = state.AllKeys;
      saved_mask = state.EchoMask;
      state.EchoMask = "";
      // Both sides must see the chat, also at prompts that hide the key.
      saved_echo_off = state.EchoOff;
      state.EchoOff = 0;
      chatting = true;
      chat_start = clock_.Now().SecondsOfDay();
      continue;
    }
    if (extended) {
      HandleSysopKey(local, deadline);
      continue;
    }
    if (local == "\x1b" && chatting) {
      chatting = false;
      BlankLines(3);
      PrintText("Sysop ended chat at " + HourMinute(clock_), 0, 1, 15);
      state.Reply = "";
      BlankLines(2);
      state.AllowedKeys = saved_allowed;
      state.EchoMask = saved_mask;
      state.EchoOff = saved_echo_off;
      max_length = saved_max_length;
      CreditElapsedTime(chat_start);
      state.Reply = saved_reply;
      ShowPrompt(prompt, prompt_lines, colour);
      continue;
    }

    bool from_caller = local.empty();
    std::string key = from_caller ? RemoteKey() : local;
    if (key.empty()) {
      WaitBriefly(IdleWaitMs(deadline));
      continue;
    }
    if (key == "\r") {
      if (!chatting) break;
      state.Reply = "";
      state.LineCount -= 1;
      BlankLines(1);
      continue;
    }
    if (key == "\b") {
      EraseLastChar();
      continue;
    }
    if (key.size() != 1 || key[0] == '\0' ||
        state.AllowedKeys.find(key[0]) == std::string::npos)
      continue;
    if (max_length == -1) {
      state.Reply = key;
      EchoKey(key);
      break;
    }
    if (max_length > 0 && static_cast<int>(state.Reply.size()) >= max_length)
      continue;
    if (chatting)
      SendRemote(ColourChange(from_caller ? state.InputColour : 10,
                              state.CurrentBackground));
    state.Reply += key;
    wrap_done = false;
    deadline = clock_.MonotonicMs() + timeout_ms;
    EchoKey(key);
  }

  if (state.UpperCaseInput == 1 && !state.Reply.empty())
    state.Reply = UpperCase(state.Reply);
  if (state.SuppressInputNewline == 0)
    BlankLines(1);
  else
    state.SuppressInputNewline = 0;
}

std::string Door::RemoteKey() {
  if (!Remote()) return "";
  if (RemoteCharsWaiting() > 0) return ReadRemoteChar();
  return "";
}

std::string Door::PollKey() {
  CheckTermination();
  state.Reply = RemoteKey();
  std::string local = console_.PollKey();
  if (!local.empty()) state.Reply = local;
  // Callers ask again and again until a key comes; a short sleep between
  // empty answers keeps such a loop from spinning.
  if (state.Reply.empty()) WaitBriefly(50);
  return state.Reply;
}

void Door::EchoKey(const std::string& key) {
  if (state.EchoOff != 0) return;
  std::string shown = state.EchoMask.empty() ? key : state.EchoMask;
  WriteLocal(shown);
  SendRemote(shown);
  // The caller sees his key now, in one write, not with what follows it.
  if (line_ != nullptr) line_->Flush();
}

void Door::EraseLastChar() {
  if (state.Reply.empty()) return;
  state.Reply.pop_back();
  WriteLocal("\b \b");
  SendRemote("\b \b");
}

void Door::ChatWordWrap() {
  size_t blank = state.Reply.rfind(' ');
  if (blank == std::string::npos) {
    state.Reply = "";
    return;
  }
  // Columns are counted from the start of the chat line, which begins at
  // column 1, so the blank's position is its column.
  BackspaceToColumn(static_cast<int>(blank) + 1);
  BlankLines(1);
  state.Reply = state.Reply.substr(blank + 1);
  PrintText(std::string(state.Reply), 0, 0, -5);
}

void Door::InputField(const std::string& prompt, int max_length,
                      int ruler_colour, int prompt_colour) {
  state.CentreColumn = static_cast<int>(prompt.size());
  PrintText("(" + std::string(max_length > 0 ? max_length : 0, '-') + ")", 0, 1,
            ruler_colour);
  InputLine(prompt, 0, max_length, prompt_colour);
}

}  // namespace morv::door
