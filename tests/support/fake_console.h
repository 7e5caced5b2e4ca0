// A console for tests: keys come from a queue, and waits pass instantly on
// the fake clock.
#ifndef MORV_TESTS_SUPPORT_FAKE_CONSOLE_H_
#define MORV_TESTS_SUPPORT_FAKE_CONSOLE_H_

#include <deque>
#include <span>
#include <string>

#include "platform/console.h"
#include "tests/support/fake_clock.h"

namespace morv::platform {

// A console for tests: keys come from a queue; Wait advances the fake
// clock by the timeout when the queue is empty, so waits pass instantly,
// or by a tenth of a second when a key comes after it.
class FakeConsole : public Console {
 public:
  explicit FakeConsole(FakeClock* clock) : clock_(clock) {}

  VideoPage& Page() override { return page_; }
  std::string PollKey() override;
  void Wait(int timeout_ms, std::span<const int> extra_fds = {}) override;
  void Sleep(int timeout_ms, std::span<const int> extra_fds = {}) override;
  void Present() override {}
  void Bell() override { ++bells_; }
  void Suspend() override {}
  void Resume() override {}
  // A scripted sysop, unless told there is none.
  bool HasTerminal() const override { return has_terminal_; }
  void SetHasTerminal(bool has) { has_terminal_ = has; }
  // The sysop's terminal closed once the queued keys have been read.
  bool TerminalLost() const override { return terminal_lost_; }
  void LoseTerminal() { terminal_lost_ = true; }

  // Queues typed text, one key per character.
  void Type(const std::string& text);
  void TypeKey(const std::string& key) { keys_.push_back(key); }
  // Queues keys that arrive one by one, each after the next wait: a person
  // answering a prompt once it is shown.
  void TypeAfterWait(const std::string& text);
  void TypeKeyAfterWait(const std::string& key) { later_.push_back(key); }
  size_t pending_keys() const { return keys_.size() + later_.size(); }
  int bells() const { return bells_; }
  // Milliseconds of waiting seen so far.
  int64_t waited_ms() const { return waited_ms_; }
  // Waits for a key that found none waiting (each one a wake-up of a real
  // door).
  int waits() const { return waits_; }

 private:
  FakeClock* clock_;
  VideoPage page_;
  std::deque<std::string> keys_;
  std::deque<std::string> later_;
  int bells_ = 0;
  int64_t waited_ms_ = 0;
  int waits_ = 0;
  bool has_terminal_ = true;
  bool terminal_lost_ = false;
  static constexpr int kAnswerMs = 100;
};

}  // namespace morv::platform

#endif  // MORV_TESTS_SUPPORT_FAKE_CONSOLE_H_
