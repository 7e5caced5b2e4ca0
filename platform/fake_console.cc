// The test console and the headless console.
#include <poll.h>

#include <vector>

#include "platform/console.h"

namespace morv::platform {

std::string FakeConsole::PollKey() {
  if (keys_.empty()) return "";
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void FakeConsole::Wait(int timeout_ms, std::span<const int>) {
  if (!keys_.empty()) return;
  waited_ms_ += timeout_ms;
  if (clock_ != nullptr) clock_->Advance(timeout_ms);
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

namespace {

class HeadlessConsole : public Console {
 public:
  VideoPage& Page() override { return page_; }
  std::string PollKey() override { return ""; }
  void Wait(int timeout_ms, std::span<const int> extra_fds) override {
    std::vector<pollfd> fds;
    for (int fd : extra_fds) fds.push_back({fd, POLLIN, 0});
    poll(fds.data(), fds.size(), timeout_ms);
  }
  void Sleep(int timeout_ms, std::span<const int> extra_fds) override {
    Wait(timeout_ms, extra_fds);
  }
  void Present() override {}
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
  bool HasTerminal() const override { return false; }

 private:
  VideoPage page_;
};

}  // namespace

std::unique_ptr<Console> MakeHeadlessConsole() {
  return std::make_unique<HeadlessConsole>();
}

}  // namespace morv::platform
