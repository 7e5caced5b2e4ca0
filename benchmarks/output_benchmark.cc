// Speed of the door's output path: colour-coded texts through the text
// output and the window layer onto the console page, a paged file display,
// and the status line that every text redraws.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "door/door.h"
#include "door/window/window.h"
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

}  // namespace

BENCHMARK_MAIN();
