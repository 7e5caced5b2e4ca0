// The test console.
#include "tests/support/fake_console.h"

#include <algorithm>

namespace morv::platform {

std::string FakeConsole::PollKey() {
  if (keys_.empty()) return "";
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void FakeConsole::Wait(int timeout_ms, std::span<const int>) {
  if (!keys_.empty()) return;
  ++waits_;
  // A key typed after the wait ends it early: it comes a tenth of a second
  // into the wait.
  int64_t waited =
      later_.empty() ? timeout_ms : std::min(timeout_ms, kAnswerMs);
  waited_ms_ += waited;
  if (clock_ != nullptr) clock_->Advance(waited);
  if (!later_.empty()) {
    keys_.push_back(later_.front());
    later_.pop_front();
  }
}

void FakeConsole::Sleep(int timeout_ms, std::span<const int>) {
  waited_ms_ += timeout_ms;
  if (clock_ != nullptr) clock_->Advance(timeout_ms);
}

void FakeConsole::TypeAfterWait(const std::string& text) {
  for (char c : text) later_.push_back(std::string(1, c));
}

void FakeConsole::Type(const std::string& text) {
  for (char c : text) keys_.push_back(std::string(1, c));
}

}  // namespace morv::platform
