// The headless console: a page nobody sees and a keyboard never pressed.
#include "platform/console.h"
#include "platform/signals.h"

namespace morv::platform {

namespace {

class HeadlessConsole : public Console {
 public:
  VideoPage& Page() override { return page_; }
  std::string PollKey() override { return ""; }
  void Wait(int timeout_ms, std::span<const int> extra_fds) override {
    WaitForInputUnlessTerminated(extra_fds, timeout_ms);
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
