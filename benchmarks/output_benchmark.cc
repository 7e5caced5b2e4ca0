// Speed of the door's output path: colour-coded texts through the text
// output and the window layer onto the console page, a paged file display,
// and the status line that every text redraws.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "door/door.h"
#include "door/window/window.h"
#include "platform/terminal_renderer.h"
#include "tests/support/test_door.h"

namespace {

// A local call on node 1 with 500 minutes from 12:00.
struct LocalDoor {
  LocalDoor() { door.state.Call.Caller.UserName = "BENCH MARK"; }
  morv::door::TestDoor t;
  morv::door::Door& door = t.door;
};

void BM_PrintColouredLine(benchmark::State& state) {
  LocalDoor d;
  const std::string line =
      "@X0EYou have @X0C 250@X0E troops and @X0B 40@X0E commandos in @X0AOmaha";
  for (auto _ : state) d.door.PrintText(std::string(line), 0, 1, 14);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_PrintColouredLine);

void BM_DrawStatusLine(benchmark::State& state) {
  LocalDoor d;
  for (auto _ : state) d.t.DrawStatusLine();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStatusLine);

void BM_WindowWriteAnsiScreen(benchmark::State& state) {
  morv::platform::VideoPage page;
  morv::window::WindowLayer windows(page);
  windows.Define(1, 0, 1, 1, 23, 80);
  windows.SetAnsiWriter(1);
  std::string screen;
  for (int row = 1; row <= 23; ++row)
    screen += "\x1b[1;3" + std::to_string(row % 8) + "m" +
              std::string(70, '#') + "\r\n";
  for (auto _ : state) windows.Write(1, screen);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(screen.size()));
}
BENCHMARK(BM_WindowWriteAnsiScreen);

// The city map of the full-screen display as an ANSI caller gets it: ten
// rows of ten coded cells, each row placed, printed and ended.
void BM_RemoteMapRows(benchmark::State& state) {
  LocalDoor d;
  d.t.MakeRemote(1);
  std::string rows[10];
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      rows[y] += x == 4 && y == 4   ? "@X09X"
                 : (x + y) % 7 == 0 ? "@X0C."
                                    : "@X07?";
  for (auto _ : state) {
    d.t.line.sent.clear();
    for (int y = 0; y < 10; ++y) {
      d.door.MoveCursor(y + 2, 5);
      d.door.PrintPlain(std::string(rows[y]), 1);
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RemoteMapRows);

// A news file of `lines` lines, removed with the fixture.
class NewsFile {
 public:
  explicit NewsFile(int lines) {
    namespace fs = std::filesystem;
    dir_ =
        fs::temp_directory_path() / ("morv_bench_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "news.dat").string();
    std::ofstream out(path_, std::ios::binary);
    for (int i = 0; i < lines; ++i)
      out << "At 12:00:00 PLAYER " << i << " logged into the game...\r\n";
  }
  ~NewsFile() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

// The listing run on without pages, at the console (Arg: its lines).
void BM_ShowFileNonStop(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  NewsFile news(lines);
  LocalDoor d;
  for (auto _ : state) d.door.ShowFile(std::string(news.path()), 0, 0, 0);
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ShowFileNonStop)->Arg(500)->Arg(10000);

// The same for an ANSI caller: the console's page and the caller's bytes.
void BM_ShowFileNonStopRemote(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  NewsFile news(lines);
  LocalDoor d;
  d.t.MakeRemote(1);
  for (auto _ : state) {
    d.t.line.sent.clear();
    d.door.ShowFile(std::string(news.path()), 0, 0, 0);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ShowFileNonStopRemote)->Arg(10000);

// The console's terminal after the help: the whole game screen again, in
// its colours (a frame, figures, a map of shades), then the help's page,
// each drawn by its differences from the other.
void BM_RendererRedraw(benchmark::State& state) {
  morv::platform::TerminalCapabilities c;
  c.clear = "\x1b[H\x1b[2J";
  c.plain = "\x1b[m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.colours = c.bright_colours = c.background_erase = true;
  c.auto_margins = c.eat_newline = true;
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 16; ++i) {
    c.foreground[i] =
        "\x1b[" + std::to_string((i >= 8 ? 90 : 30) + kAnsi[i & 7]) + "m";
    if (i < 8) c.background[i] = "\x1b[4" + std::to_string(kAnsi[i]) + "m";
  }
  c.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" +
           std::to_string(column + 1) + "H";
  };
  morv::platform::TerminalRenderer renderer(c, true);
  morv::platform::VideoPage game, help;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool frame = row == 0 || row == 22 || column == 0 || column == 79;
      const bool map = row > 2 && row < 20 && column > 40 && column < 78;
      game.Put(row, column,
               frame ? 0xCD
               : map ? 0xB0 + (row + column) % 3
                     : 'a' + column % 26,
               frame ? 0x09
               : map ? 0x02 + (column / 8) % 6
                     : 0x0E);
      help.Put(row, column, row < 20 && column < 60 ? 'h' : ' ', 0x07);
    }
  }
  std::string out;
  renderer.Draw(help, out);
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    renderer.Draw(game, out);
    bytes += out.size();
    out.clear();
    renderer.Draw(help, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["game_bytes"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RendererRedraw);

}  // namespace

BENCHMARK_MAIN();
