// The caller's bytes through the telnet filter, and socket and pipe lines
// as the BBS hands them over.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/stream_line.h"
#include "platform/telnet_filter.h"

namespace morv::platform {
namespace {

// Takes ints so that codes above 127, such as 255, need no cast in the lists below. Appending byte
// by byte also keeps zero bytes, where a plain string literal converted to std::string would end
// at the first one.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// Runs each case through two filters, once as a whole and once in single bytes, so a command cut
// at any point must give the same output. The subnegotiation case has a doubled 255 among its
// data, which must not be taken for the start of the closing command.
TEST(CallerInputFilter, TelnetCommandsAndEnter) {
  struct {
    const char* name;
    bool telnet;
    std::string in;
    std::string want;
  } cases[] = {
      {"CR LF passes for the key decoder", true, "a\r\nb", "a\r\nb"},
      {"CR NUL passes too", true, Bytes({'a', 13, 0, 'b'}),
       Bytes({'a', 13, 0, 'b'})},
      {"LF alone stays", false, "\n", "\n"},
      {"without telnet 255 is data", false, Bytes({255, 251, 1}),
       Bytes({255, 251, 1})},
      {"option negotiation", true, Bytes({'x', 255, 251, 1, 255, 253, 3, 'y'}),
       "xy"},
      {"IAC IAC is 255", true, Bytes({255, 255}), Bytes({255})},
      {"two-byte command", true, Bytes({255, 241, 'q'}), "q"},
      {"subnegotiation", true,
       Bytes({255, 250, 31, 0, 80, 255, 255, 0, 24, 255, 240, 'k'}), "k"},
      {"answer-back noise", true, "\x1b[?1;2c\r", "\x1b[?1;2c\r"},
  };
  for (const auto& c : cases) {
    // A new filter for each case: it remembers an unfinished command between calls of Feed, and
    // that must not leak into the next case.
    CallerInputFilter filter(c.telnet);
    std::string out;
    filter.Feed(c.in, out);
    EXPECT_EQ(c.want, out) << c.name;
    // The same bytes one at a time give the same result.
    CallerInputFilter bytewise(c.telnet);
    // Collects over all the calls below, so the comparison relies on Feed adding to the string and
    // not replacing it.
    std::string out2;
    for (char ch : c.in) bytewise.Feed(std::string_view(&ch, 1), out2);
    EXPECT_EQ(c.want, out2) << c.name << " (byte by byte)";
  }
}

// The seed is fixed, so a failing run can be repeated with the same 100000 bytes.
TEST(CallerInputFilter, EveryByteSequenceIsSafe) {
  CallerInputFilter filter(true);
  std::string out;
  uint32_t x = 12345;
  for (int i = 0; i < 100000; ++i) {
    // A linear congruential step that relies on unsigned wrap-around at 32 bits. The low bits of
    // such a generator repeat after short periods, so the top byte is taken as the character.
    x = x * 1103515245 + 12345;
    char c = static_cast<char>(x >> 24);
    filter.Feed(std::string_view(&c, 1), out);
  }
  // The filter may pass or swallow a byte but not invent one. Strictly less also demands that some
  // of the random bytes were swallowed as telnet commands.
  EXPECT_LT(out.size(), 100000u);
}

using telnet::kBinary;
using telnet::kDo;
using telnet::kDont;
using telnet::kEcho;
using telnet::kIac;
using telnet::kSb;
using telnet::kSe;
using telnet::kSuppressGoAhead;
using telnet::kWill;
using telnet::kWindowSize;
using telnet::kWont;
// Two options that are not among the opening offers, so the tests below can use them for what the
// door has to refuse.
constexpr int kTerminalType = 24, kLineMode = 34;

// The expected greeting, five commands of three bytes: the door offers to echo, to suppress
// go-aheads and to send binary, then asks the client for binary and its window size. Tests compare
// it as one string, so the order counts too.
std::string Opening() {
  return Bytes({kIac, kWill, kEcho, kIac, kWill, kSuppressGoAhead, kIac, kWill,
                kBinary, kIac, kDo, kBinary, kIac, kDo, kWindowSize});
}

TEST(TelnetNegotiation, OpensWithTheDoorsOffersOnce) {
  CallerInputFilter filter(true);
  EXPECT_EQ(Opening(), filter.Opening());
  EXPECT_EQ("", filter.Opening());
  // The offers are handed out by Opening() alone. If they were queued as replies as well, the
  // client would get them twice.
  EXPECT_EQ("", filter.TakeReplies());
  CallerInputFilter raw(false);
  EXPECT_EQ("", raw.Opening());
}

// Each row plays the client's side after the door's greeting. In the "turned off and on" row the
// first DO agrees to the offer and gets no answer, the first DONT gets WONT, the second DONT
// changes nothing and gets none, and the last DO gets WILL.
TEST(TelnetNegotiation, AnswersOnlyWhatChangesAnOption) {
  struct {
    const char* name;
    std::string client;   // what the client sends after the door's offers
    std::string replies;  // what the door answers
  } cases[] = {
      {"agreement needs no answer",
       Bytes({kIac, kDo, kEcho, kIac, kDo, kSuppressGoAhead, kIac, kDo, kBinary,
              kIac, kWill, kBinary, kIac, kWill, kWindowSize}),
       ""},
      {"refusal of an offer needs no answer",
       Bytes({kIac, kDont, kEcho, kIac, kWont, kWindowSize}), ""},
      {"unknown option refused once",
       Bytes({kIac, kWill, kTerminalType, kIac, kWill, kTerminalType}),
       Bytes({kIac, kDont, kTerminalType})},
      {"unknown request refused once",
       Bytes({kIac, kDo, kLineMode, kIac, kDo, kLineMode}),
       Bytes({kIac, kWont, kLineMode})},
      {"the client may suppress go-aheads",
       Bytes({kIac, kWill, kSuppressGoAhead, kIac, kWill, kSuppressGoAhead}),
       Bytes({kIac, kDo, kSuppressGoAhead})},
      {"the client may not echo too", Bytes({kIac, kWill, kEcho}),
       Bytes({kIac, kDont, kEcho})},
      {"an option agreed, then turned off and on",
       Bytes({kIac, kDo, kEcho, kIac, kDont, kEcho, kIac, kDont, kEcho, kIac,
              kDo, kEcho}),
       Bytes({kIac, kWont, kEcho, kIac, kWill, kEcho})},
      {"a client turning off what it agreed",
       Bytes(
           {kIac, kWill, kBinary, kIac, kWont, kBinary, kIac, kWont, kBinary}),
       Bytes({kIac, kDont, kBinary})},
      {"turning off what is off needs no answer",
       Bytes({kIac, kWont, kTerminalType, kIac, kDont, kLineMode}), ""},
  };
  for (const auto& c : cases) {
    // One byte at a time cuts every three-byte command across calls; 100 is longer than any row,
    // so the whole row arrives in one call. The replies must not depend on the cut.
    for (size_t piece : {1, 100}) {
      CallerInputFilter filter(true);
      // The greeting has to go out first, because the same bytes mean different things without it:
      // DO ECHO after the door's WILL ECHO is an agreement, while unasked it would be a request.
      ASSERT_EQ(Opening(), filter.Opening());
      std::string out;
      for (size_t at = 0; at < c.client.size(); at += piece)
        filter.Feed(std::string_view(c.client).substr(at, piece), out);
      EXPECT_EQ("", out) << c.name;
      // Replies are fetched once after all the pieces, so the filter has to gather them in order
      // over several calls of Feed.
      EXPECT_EQ(c.replies, filter.TakeReplies())
          << c.name << " in pieces of " << piece;
    }
  }
}

// The two directions of an option are kept apart: here the client refuses the door's binary (DONT)
// yet sends binary itself (WILL), so DoorDoes and ClientDoes differ for the same option.
TEST(TelnetNegotiation, KnowsWhatBothSidesDo) {
  CallerInputFilter filter(true);
  // The returned bytes are dropped; the call matters because it marks the offers as made, and the
  // client's answers below are judged against them.
  filter.Opening();
  EXPECT_FALSE(filter.DoorDoes(kEcho));  // offered, not yet agreed
  std::string out;
  filter.Feed(Bytes({kIac, kDo, kEcho, kIac, kDont, kBinary, kIac, kWill,
                     kBinary, kIac, kWont, kWindowSize}),
              out);
  EXPECT_TRUE(filter.DoorDoes(kEcho));
  EXPECT_FALSE(filter.DoorDoes(kBinary));
  EXPECT_TRUE(filter.ClientDoes(kBinary));
  EXPECT_FALSE(filter.ClientDoes(kWindowSize));
  EXPECT_FALSE(filter.DoorDoes(kSuppressGoAhead));  // no answer yet
}

// Two sides that both offer to echo each refuse the other's echo: the
// exchange must fall quiet.
TEST(TelnetNegotiation, TwoDoorsFallQuiet) {
  CallerInputFilter a(true), b(true);
  std::string to_b = a.Opening(), to_a = b.Opening();
  int rounds = 0;
  while (!to_a.empty() || !to_b.empty()) {
    // Ends the test at the fifth round instead of looping forever if the two sides keep answering
    // each other.
    ASSERT_LT(++rounds, 5);
    std::string out;
    a.Feed(to_a, out);
    b.Feed(to_b, out);
    EXPECT_EQ("", out);
    // Replies are collected only after both sides were fed, so each round carries what was said in
    // the round before, as if the two greetings had crossed on the wire.
    to_a = b.TakeReplies();
    to_b = a.TakeReplies();
  }
  // Binary is settled by the greetings themselves: each side's WILL and DO are met by the other's
  // DO and WILL, so both directions are on without a further reply.
  EXPECT_TRUE(a.DoorDoes(kBinary));
  EXPECT_TRUE(a.ClientDoes(kBinary));
  EXPECT_TRUE(a.DoorDoes(kSuppressGoAhead));
  EXPECT_FALSE(a.ClientDoes(kWindowSize));  // a door has no window to tell
  EXPECT_FALSE(a.DoorDoes(kEcho));
  EXPECT_FALSE(a.ClientDoes(kEcho));
}

// A report carries width and height as two bytes each, high byte first: 1, 0 is 256 and 0, 132 is
// 132. A 255 inside arrives doubled and counts once, so the second row's six bytes stand for five,
// and a report with only three bytes gives no size.
TEST(TelnetNegotiation, WindowSizeFromTheClient) {
  struct {
    const char* name;
    std::string bytes;
    std::optional<WindowSize> want;
    std::string data;
  } cases[] = {
      {"80 by 24",
       Bytes({'a', kIac, kSb, kWindowSize, 0, 80, 0, 24, kIac, kSe, 'b'}),
       WindowSize{80, 24}, "ab"},
      {"255 doubled inside",
       Bytes({kIac, kSb, kWindowSize, 0, 255, 255, 1, 0, kIac, kSe}),
       WindowSize{255, 256}, ""},
      {"the last report counts",
       Bytes({kIac, kSb, kWindowSize, 0, 80, 0, 24, kIac, kSe, kIac, kSb,
              kWindowSize, 0, 132, 0, 50, kIac, kSe}),
       WindowSize{132, 50}, ""},
      {"too short", Bytes({kIac, kSb, kWindowSize, 0, 80, 0, kIac, kSe, 'x'}),
       std::nullopt, "x"},
      {"another option's subnegotiation",
       Bytes({kIac, kSb, kTerminalType, 0, 'X', 'T', kIac, kSe, 'x'}),
       std::nullopt, "x"},
      {"no SE: the next command ends it",
       Bytes({kIac, kSb, kWindowSize, 0, 80, 0, 24, kIac, kWill, kTerminalType,
              'x'}),
       std::nullopt, "x"},
  };
  for (const auto& c : cases) {
    // Pieces of three put the cuts inside the reports. In the first row the third piece ends with
    // the closing IAC and the fourth begins with SE, so that pair must be recognised over two
    // calls.
    for (size_t piece : {1, 3, 100}) {
      CallerInputFilter filter(true);
      std::string out;
      for (size_t at = 0; at < c.bytes.size(); at += piece)
        filter.Feed(std::string_view(c.bytes).substr(at, piece), out);
      EXPECT_EQ(c.data, out) << c.name;
      EXPECT_EQ(c.want, filter.TakeWindowSize())
          << c.name << " in pieces of " << piece;
      // Taking the size uses it up: a second call yields nothing until the client sends another
      // report.
      EXPECT_EQ(std::nullopt, filter.TakeWindowSize()) << c.name;
    }
  }
}

TEST(TelnetNegotiation, EndlessSubnegotiationKeepsLittle) {
  CallerInputFilter filter(true);
  std::string out;
  filter.Feed(Bytes({kIac, kSb, kWindowSize}), out);
  // None of these bytes is 255, so the subnegotiation stays open for all of them. They must
  // neither reach the caller's data nor be read as a size, and after the closing IAC SE ordinary
  // input flows again.
  filter.Feed(std::string(100000, 'z'), out);
  filter.Feed(Bytes({kIac, kSe, 'k'}), out);
  EXPECT_EQ("k", out);
  EXPECT_EQ(std::nullopt, filter.TakeWindowSize());
}

// On a telnet connection a single 255 starts a command, so a data byte of that value has to be
// sent twice. Everything else goes out unchanged.
TEST(TelnetOutput, DoublesOnly255) {
  EXPECT_EQ(Bytes({'a', 255, 255, 'b'}),
            EscapeTelnetOutput(Bytes({'a', 255, 'b'})));
  EXPECT_EQ("plain", EscapeTelnetOutput("plain"));
}

// Three refusals in turn, each with its own reason in `why`: a number that is no open descriptor,
// an open descriptor that is no socket, and a TCP socket without a peer.
TEST(SocketLine, RefusesWhatIsNotAConnectedSocket) {
  std::string why;
  EXPECT_FALSE(OpenSocketLine(987, why));
  EXPECT_EQ("descriptor 987 is not open", why);
  int p[2];
  ASSERT_EQ(0, pipe(p));
  EXPECT_FALSE(OpenSocketLine(p[0], why));
  EXPECT_EQ("descriptor " + std::to_string(p[0]) + " is not a socket", why);
  close(p[0]);
  close(p[1]);
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_FALSE(OpenSocketLine(listener, why));
  EXPECT_NE(std::string::npos, why.find("not connected"));
  close(listener);
}

TEST(SocketLine, MovesBytesWithoutChangingSharedFlagsAndSeesTheHangUp) {
  int pair[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
  // The status flags belong to the open socket, not to the descriptor number, so switching on
  // O_NONBLOCK here would change it for every process that shares the socket.
  int flags_before = fcntl(pair[0], F_GETFL);
  std::string why;
  auto line = OpenSocketLine(pair[0], why);
  ASSERT_TRUE(line) << why;
  EXPECT_EQ(flags_before, fcntl(pair[0], F_GETFL));
  // Close-on-exec, unlike the status flags, belongs to this one descriptor, so the line can set it
  // without touching anybody else's.
  EXPECT_TRUE(fcntl(pair[0], F_GETFD) & FD_CLOEXEC);

  std::string in;
  EXPECT_TRUE(line->ReadAvailable(in));  // nothing yet, and no blocking
  EXPECT_EQ("", in);
  ASSERT_EQ(3, write(pair[1], "abc", 3));
  EXPECT_TRUE(line->ReadAvailable(in));
  EXPECT_EQ("abc", in);
  EXPECT_EQ(5, line->WriteSome("hello"));
  char buffer[16];
  EXPECT_EQ(5, read(pair[1], buffer, sizeof buffer));
  EXPECT_TRUE(line->ModemStatus() & kModemCarrier);

  // With the peer closed, the read meets the end of the stream; the line must then report the
  // hang-up from reading, from the carrier bit and from writing alike.
  close(pair[1]);
  EXPECT_FALSE(line->ReadAvailable(in));
  EXPECT_FALSE(line->ModemStatus() & kModemCarrier);
  EXPECT_EQ(-1, line->WriteSome("x"));  // no SIGPIPE: the test lives on
}

// The caller on pipes: the first screen goes through the descriptors the
// BBS shares, whose flags are never changed; after it the line has its own
// non-blocking ones, which take a long screen in one write. Bytes keep
// their order across the change, and the hang-up is seen on either.
TEST(StdioLine, PipesWriteTheFirstScreenSharedThenTheirOwn) {
  int to_door[2], from_door[2];
  ASSERT_EQ(0, pipe(to_door));
  ASSERT_EQ(0, pipe(from_door));
  // Standard input and output are replaced for a while, and gtest prints to standard output. The
  // results are therefore kept in variables and checked only after the originals are back, or a
  // failure message would end up in the pipe.
  const int saved_in = dup(STDIN_FILENO), saved_out = dup(STDOUT_FILENO);
  // Text still in the stdio buffer would otherwise be written later, into the pipe that now stands
  // for standard output.
  std::fflush(stdout);
  dup2(to_door[0], STDIN_FILENO);
  dup2(from_door[1], STDOUT_FILENO);
  const int in_flags = fcntl(STDIN_FILENO, F_GETFL);
  const int out_flags = fcntl(STDOUT_FILENO, F_GETFL);
  // Longer than PIPE_BUF, so the write has no promise of going in as one piece, yet within the
  // usual Linux pipe capacity (12288 of 65536 bytes with 4096-byte pages), so it can be taken
  // whole while nobody reads.
  const std::string long_screen(3 * PIPE_BUF, 'x');

  std::string why, typed, got;
  long first = 0, second = 0;
  bool open_shared = false, after_shared = false, hung_up = false;
  {
    std::unique_ptr<LineDevice> line = OpenStandardIoLine(why);
    if (line) {
      const int wait_fd = line->WaitDescriptor();
      first = line->WriteSome("first screen");
      open_shared = wait_fd == STDIN_FILENO;
      write(to_door[1], "ab", 2);
      line->ReadAvailable(typed);
      second = line->WriteSome(long_screen);
      // Records a fault if any of three things holds: the line still waits on the shared
      // descriptor, or the status flags of either shared descriptor differ from those noted
      // before.
      after_shared = line->WaitDescriptor() == STDIN_FILENO ||
                     fcntl(STDIN_FILENO, F_GETFL) != in_flags ||
                     fcntl(STDOUT_FILENO, F_GETFL) != out_flags;
      // This was the only write end of the caller's pipe, so the next read finds the end of file,
      // which is how a hang-up shows on a pipe.
      close(to_door[1]);
      std::string rest;
      hung_up = !line->ReadAvailable(rest);
    }
  }
  // Putting the originals back also closes the pipe ends that stood at these numbers. Together
  // with the close of from_door[1] and the line's own end, that leaves no writer, without which
  // the read loop below would wait forever.
  dup2(saved_in, STDIN_FILENO);
  dup2(saved_out, STDOUT_FILENO);
  close(saved_in);
  close(saved_out);
  close(to_door[0]);
  close(from_door[1]);
  char buffer[4 * PIPE_BUF];
  ssize_t n;
  while ((n = read(from_door[0], buffer, sizeof buffer)) > 0)
    got.append(buffer, n);
  close(from_door[0]);

  ASSERT_EQ("", why);
  EXPECT_TRUE(open_shared);
  EXPECT_EQ(12, first);
  EXPECT_EQ("ab", typed);
  EXPECT_EQ(static_cast<long>(long_screen.size()), second);
  EXPECT_FALSE(after_shared);
  EXPECT_EQ("first screen" + long_screen, got);
  EXPECT_TRUE(hung_up);
}

// The caller on a terminal: raw while the line lives, the first screen
// through the descriptor the BBS shares, then a non-blocking one of the
// line's own on the same terminal; the modes come back as they were.
TEST(StdioLine, TerminalIsRawAndItsOwnAfterTheFirstScreen) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, grantpt(master));
  ASSERT_EQ(0, unlockpt(master));
  // The slave side can be opened only after grantpt and unlockpt. O_NOCTTY keeps it from becoming
  // the controlling terminal of the test process.
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios cooked{};
  ASSERT_EQ(0, tcgetattr(slave, &cooked));
  const int saved_in = dup(STDIN_FILENO), saved_out = dup(STDOUT_FILENO);
  std::fflush(stdout);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  const int shared_flags = fcntl(STDIN_FILENO, F_GETFL);

  std::string why, typed;
  bool raw = false, first_shared = false, then_own = false, flags_kept = false;
  {
    std::unique_ptr<LineDevice> line = OpenStandardIoLine(why);
    if (line) {
      termios now{};
      // The modes belong to the terminal and not to a descriptor, so asking through `slave` shows
      // what the line set through standard input.
      raw = tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) == 0;
      first_shared = line->WaitDescriptor() == STDIN_FILENO &&
                     line->WriteSome("first") == 5;
      write(master, "ab", 2);
      // What is written to the master may reach the slave a moment later; waiting up to a second
      // keeps the read below from finding nothing.
      pollfd p = {STDIN_FILENO, POLLIN, 0};
      poll(&p, 1, 1000);
      line->ReadAvailable(typed);
      then_own = line->WaitDescriptor() != STDIN_FILENO &&
                 line->OutputDescriptor() == line->WaitDescriptor() &&
                 line->WriteSome("second") == 6;
      flags_kept = fcntl(STDIN_FILENO, F_GETFL) == shared_flags;
    }
  }
  // Read after the block above has destroyed the line, since that is when the modes must be back.
  termios after{};
  tcgetattr(slave, &after);
  dup2(saved_in, STDIN_FILENO);
  dup2(saved_out, STDOUT_FILENO);
  close(saved_in);
  close(saved_out);
  // A terminal hands on what was written a little later.
  std::string shown;
  pollfd ready = {master, POLLIN, 0};
  // Eleven bytes are expected, "first" and "second" together. The loop also ends when the terminal
  // stays silent for a second, so missing output fails the comparison and does not hang the test.
  while (shown.size() < 11 && poll(&ready, 1, 1000) > 0) {
    char buffer[64];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<size_t>(n));
  }
  // Kept open until the output was read: on Linux a read from the master fails once no descriptor
  // of the slave is left.
  close(slave);
  close(master);

  ASSERT_EQ("", why);
  EXPECT_TRUE(raw);
  EXPECT_TRUE(first_shared);
  EXPECT_EQ("ab", typed);
  EXPECT_TRUE(then_own);
  EXPECT_TRUE(flags_kept);
  EXPECT_EQ("firstsecond", shown);
  EXPECT_EQ(cooked.c_lflag, after.c_lflag);
}

TEST(SocketLine, TcpGetsNoDelay) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(
      0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(listener, 1));
  socklen_t length = sizeof address;
  // The port was left at zero, so bind let the kernel choose a free one; the address is read back
  // to learn which, for the connect below.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  // Connecting before accept works in a single thread because the kernel completes the handshake
  // for a listening socket and queues the connection.
  ASSERT_EQ(0, connect(client, reinterpret_cast<sockaddr*>(&address),
                       sizeof address));
  int server = accept(listener, nullptr, nullptr);
  ASSERT_GE(server, 0);
  std::string why;
  auto line = OpenSocketLine(server, why);
  ASSERT_TRUE(line) << why;
  // Starts at zero, so the check fails too if getsockopt does not fill it in.
  int on = 0;
  socklen_t on_length = sizeof on;
  getsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, &on_length);
  EXPECT_EQ(1, on);
  line.reset();  // closes without shutting down
  close(client);
  close(listener);
}

}  // namespace
}  // namespace morv::platform
