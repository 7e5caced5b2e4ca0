// A door on a fake console, a fake clock and, for remote calls, a fake
// caller's line, for the door's tests and the game's. As the door's test
// fixture it reaches the door's own operations beside its face.
#ifndef MORV_TESTS_SUPPORT_TEST_DOOR_H_
#define MORV_TESTS_SUPPORT_TEST_DOOR_H_

#include <optional>
#include <string>

#include "door/door.h"
#include "door/serial/remote_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "tests/support/fake_console.h"

namespace morv::door {

// A line that records what is sent and hands out what the test typed.
class FakeLine : public serial::RemoteLine {
 public:
  void Service() override {}
  bool CarrierPresent() override { return carrier; }
  int Send(std::string_view text) override {
    sent.append(text);
    return 0;
  }
  int QueuedCount() override { return 0; }
  int ReceiveCount() override { return static_cast<int>(incoming.size()); }
  std::string Read(int count) override {
    std::string out = incoming.substr(0, static_cast<size_t>(count));
    incoming.erase(0, out.size());
    return out;
  }
  int WaitDescriptor() const override { return -1; }
  std::optional<platform::WindowSize> TakeWindowSize() override {
    std::optional<platform::WindowSize> size = window;
    window.reset();
    return size;
  }

  bool carrier = true;
  std::optional<platform::WindowSize> window;  // a report still to be taken
  std::string sent;
  std::string incoming;
};

class TestDoor {
 public:
  // A local call in progress at 12:00 with 500 minutes granted.
  TestDoor();

  // Turns the call into a remote one on the fake line.
  void MakeRemote(int ansi = 1);
  // A new call on the clock's day that ends at `end_minute` of that day.
  void StartCall(int end_minute);
  // Attaches a line of the test's own.
  // `stream`: a line whose hang-up wakes a wait (standard input and output,
  // a socket).
  void AttachLine(serial::RemoteLine* remote, bool stream = false) {
    door.line_.Attach(remote, stream);
  }
  // Seeds the random generator; the clock is still mixed in.
  void SeedRandom(uint64_t seed) { door.random_state_ = seed; }

  // Row `row` (1-based) of the console as text, trailing blanks removed.
  std::string Row(int row) const;
  // The attribute byte at a 1-based screen position.
  int Attr(int row, int column) const;
  // The rows of the text window, one line each.
  std::string Screen() const;

  // The door's own operations.
  int CursorRow() const { return door.screen_.Row(); }
  int CursorColumn() const { return door.screen_.Column(); }
  void SendText(const std::string& text) { door.SendText(text); }
  std::string ScreenFileName() const { return door.ScreenFileName(); }
  std::string ExpandMacro(const std::string& token) {
    return door.ExpandMacro(token);
  }
  std::string VisibleText(const std::string& text) {
    return door.VisibleText(text);
  }
  void ColourChange(int foreground, int background) {
    door.ColourChange(foreground, background);
  }
  int Foreground() const { return door.foreground_; }
  int LineCount() const { return door.line_count_; }
  void SetLineCount(int count) { door.line_count_ = count; }
  int MinutesUntilEnd() const { return door.call_clock_.MinutesUntilEnd(); }
  int CreditedMinutes() const { return door.call_clock_.CreditedMinutes(); }
  bool KeyWaiting() { return door.line_.KeyWaiting(); }
  std::string RemoteKey() { return door.RemoteKey(); }
  int PageLines() { return door.PageLines(); }
  CallerLine& Line() { return door.line_; }
  void CheckTimeWarnings(int minutes) { door.CheckTimeWarnings(minutes); }
  void HandleSysopKey(char scan) {
    int64_t deadline = 0;
    door.HandleSysopKey(platform::ExtendedKey(scan), deadline);
  }
  void DrawStatusLine() { door.DrawStatusLine(); }
  void OpenCallerLine() { door.OpenCallerLine(); }
  void PrepareDropFileRewrite() { door.PrepareDropFileRewrite(); }
  void EraseInputLine() { door.BackspaceToColumn(1); }

  platform::FakeClock clock;
  platform::FakeConsole console{&clock};
  Door door{console, clock};
  FakeLine line;
};

}  // namespace morv::door

#endif  // MORV_TESTS_SUPPORT_TEST_DOOR_H_
