// How a visit ends when the BBS ends it: a local call started from a drop
// file saves the player and writes the drop file back on a hang-up or a
// termination signal, as a remote call does; and a termination signal
// ends the visit at once, saved, even while the door waits for a caller
// who has stopped reading.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::e2e {
namespace {

// DOOR.SYS of JOHN SMITH with 60 minutes and no graphics on `port`.
std::string DoorSys(const std::string& port) {
  const char* lines[] = {
      "38400",  "8",  "1",          "N",           "Y",        "N",
      "Y",      "Y",  "JOHN SMITH", "Springfield", "555-1234", "555-4321",
      "SECRET", "10", "5",          "01-01-24",    "3600",     "60",
      "NG",     "24", "N",          "1",           "0",        "12-31-99",
      "7",      "Z",  "0",          "0",           "0",        "0"};
  std::string text = port + "\r\n";
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// The minutes left as the rewrite prints them on line 19; the original
// file has "60" there, unpadded.
bool WrittenBack(const std::string& door_sys) {
  return door_sys.find("\r\n 60 \r\n") != std::string::npos ||
         door_sys.find("\r\n 59 \r\n") != std::string::npos;
}

class DoorEndTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
  }
  // The player's score is written only when his visit is saved.
  int SavedScore() { return Int32At(dir_.PlayerRecord(1), player::kScore); }
  GameDir dir_;
};

TEST_F(DoorEndTest, LocalDropFileCallIsSavedOnEveryEnd) {
  struct {
    const char* name;
    std::string port;
    std::vector<std::string> options;
    int signal;
    const char* cause;
  } cases[] = {
      {"COM0: hang-up", "COM0:", {}, SIGHUP, "end: hang-up signal"},
      {"COM0: terminate", "COM0:", {}, SIGTERM, "end: termination signal"},
      {"DROP= LOCAL",
       "COM1:",
       {"DROP=DOOR.SYS", "LOCAL"},
       SIGTERM,
       "end: termination signal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDir dir;
    std::string why;
    ASSERT_TRUE(dir.SetUp(SetupAnswers(), &why)) << why;
    dir.UseDropFile("DOOR.SYS", DoorSys(c.port));
    std::vector<std::string> args = {"morv.cfg"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    PtyTerminal term;
    ASSERT_TRUE(term.Start(MORV60_PATH, args, dir.path()));
    ASSERT_TRUE(term.WaitForText(kPressAnyKey)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText(kMusicQuestion)) << term.Dump();
    term.Send("n");
    ASSERT_TRUE(term.WaitForText(kPressAnyKey)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText("Enter a command [")) << term.Dump();
    ASSERT_EQ(0, Int32At(dir.PlayerRecord(1), player::kScore));

    term.Signal(c.signal);
    EXPECT_EQ(0, term.WaitForExit()) << term.Dump();
    EXPECT_EQ(100, Int32At(dir.PlayerRecord(1), player::kScore));
    EXPECT_TRUE(WrittenBack(dir.Read("DOOR.SYS"))) << dir.Read("DOOR.SYS");
    std::string log = dir.Log();
    EXPECT_NE(std::string::npos,
              log.find("start: caller JOHN SMITH, line the console"))
        << log;
    EXPECT_NE(std::string::npos, log.find(c.cause)) << log;
  }
}

// The door on one end of a socket pair whose other end the test holds.
class StoppedReaderTest : public DoorEndTest {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }

  bool Start() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
    // Small buffers, so that a caller who stops reading fills them soon.
    int size = 4096;
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (chdir(dir_.path().c_str()) != 0) _exit(126);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      dup2(pair[1], 3);
      for (int fd = 4; fd < 256; ++fd) close(fd);
      execl(MORV60_PATH, MORV60_PATH, "morv.cfg", "SOCKET=3",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pair[1]);
    fd_ = pair[0];
    return true;
  }

  // Reads what the door sends until `text` has come after what was found
  // before; false after ten seconds without it.
  bool ReadUntil(const std::string& text) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      size_t at = seen_.find(text, consumed_);
      if (at != std::string::npos) {
        consumed_ = at + text.size();
        return true;
      }
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buffer[4096];
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen_.append(buffer, static_cast<size_t>(n));
      }
    }
    return false;
  }

  void Send(const std::string& keys) {
    ASSERT_EQ(static_cast<ssize_t>(keys.size()),
              write(fd_, keys.data(), keys.size()));
  }

  // The door's exit status once it has ended, within `seconds`; -1 when it
  // still runs then.
  int WaitForExit(int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  int Unread() {
    int waiting = 0;
    ioctl(fd_, FIONREAD, &waiting);
    return waiting;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string seen_;
  size_t consumed_ = 0;
};

TEST_F(StoppedReaderTest, TerminationEndsTheWaitForRoomAndSaves) {
  dir_.UseDropFile("DOOR.SYS", DoorSys("COM1:"));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReadUntil(kPressAnyKey)) << seen_;
  Send(" ");
  ASSERT_TRUE(ReadUntil(kMusicQuestion)) << seen_;
  Send("n");
  ASSERT_TRUE(ReadUntil("logged into the game")) << seen_;
  ASSERT_TRUE(ReadUntil(kPressAnyKey)) << seen_;
  Send(" ");
  ASSERT_TRUE(ReadUntil(kPlainPrompt)) << seen_;
  ASSERT_EQ(0, SavedScore());

  // The news again and again, read by no one: far more than the line and
  // the door's own ring hold, so the door ends up waiting for room.
  Send("N");
  Send(std::string(3000, ' '));
  int unread = -1;
  for (int i = 0; i < 100 && Unread() != unread; ++i) {
    unread = Unread();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_GT(unread, 1000) << "the door's output did not back up";
  ASSERT_EQ(-1, WaitForExit(0)) << "the door ended by itself";

  kill(pid_, SIGTERM);
  // The line's own limit on a caller who stopped reading is far longer.
  EXPECT_EQ(0, WaitForExit(10));
  EXPECT_EQ(100, SavedScore());
  EXPECT_TRUE(WrittenBack(dir_.Read("DOOR.SYS"))) << dir_.Read("DOOR.SYS");
  std::string log = dir_.Log();
  EXPECT_NE(std::string::npos,
            log.find("start: caller JOHN SMITH, line socket 3 at 38400 bps"))
      << log;
  EXPECT_NE(std::string::npos, log.find("end: termination signal")) << log;
}

}  // namespace
}  // namespace morv::e2e
