// Temporary game directories and the setup program run as a script.
#include "tests/e2e/game_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef MORV_DATA_DIR
#error "MORV_DATA_DIR must name the folder of the game's data files"
#endif
#ifndef MORVCFG_PATH
#error "MORVCFG_PATH must name the setup program"
#endif

namespace fs = std::filesystem;

namespace morv::e2e {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A temporary file outside the game directory, so that the setup program's
// script and output leave no trace among the game's files.
std::string MakeTempFile(const std::string& contents) {
  std::string name =
      (fs::temp_directory_path() / "morv-e2e-io-XXXXXX").string();
  int fd = mkstemp(name.data());
  if (fd < 0) return "";
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return name;
}

}  // namespace

int32_t Int32At(const std::string& bytes, size_t offset) {
  if (offset + 4 > bytes.size()) return INT32_MIN;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  }
  return static_cast<int32_t>(value);
}

void PutInt32(std::string& bytes, size_t offset, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<SetupStep> SetupSteps(const SetupAnswers& a) {
  return {
      {12, "Which one does your BBS support?    ", a.bbs_type},
      {8, "What is your BBS's name?            ", a.board_name},
      {10, "Enter Sysop's First Name", a.first_name},
      {12, "Enter Sysop's Last Name", a.last_name},
      {9, "How many points of food do you want ", a.food},
      {12, "How many points of food per day?    ", a.food_per_day},
      {9, "What is the complete path and file- ", a.scoreboard},
      {9, "If you run a LOCKED com port,", a.locked_speed},
  };
}

bool TypeSetupSteps(PtyTerminal& term, const std::vector<SetupStep>& steps,
                    std::string* why) {
  for (const SetupStep& step : steps) {
    if (!term.WaitForTextAt(step.row, 24, step.question)) {
      if (why != nullptr) {
        *why = "no question \"" + step.question + "\" at row " +
               std::to_string(step.row) + "\n" + term.Dump();
      }
      return false;
    }
    term.Send(step.answer + "\r");
  }
  return true;
}

GameDir::GameDir() : GameDir(fs::temp_directory_path().string()) {}

GameDir::GameDir(const std::string& parent) {
  std::string name = (fs::path(parent) / "morv-e2e-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) return;
  path_ = name;
  std::error_code error;
  fs::copy(MORV_DATA_DIR, path_, fs::copy_options::recursive, error);
}

GameDir::~GameDir() {
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string GameDir::PathOf(const std::string& name) const {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(path_, error)) {
    if (entry.path().filename() == name) return entry.path().string();
  }
  for (const auto& entry : fs::directory_iterator(path_, error)) {
    if (Lower(entry.path().filename().string()) == Lower(name)) {
      return entry.path().string();
    }
  }
  return (fs::path(path_) / name).string();
}

bool GameDir::Has(const std::string& name) const {
  return fs::exists(PathOf(name));
}

std::string GameDir::Read(const std::string& name) const {
  return ReadWhole(PathOf(name));
}

void GameDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

void GameDir::Remove(const std::string& name) const {
  std::error_code error;
  fs::remove(PathOf(name), error);
}

std::map<std::string, std::string> GameDir::Files() const {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), path_).string();
    if (name == "morv.log") continue;
    files[name] = ReadWhole(entry.path().string());
  }
  return files;
}

std::string GameDir::Log() const { return ReadWhole(PathOf("morv.log")); }

bool GameDir::SetUp(const SetupAnswers& a, std::string* why) const {
  std::string script;
  for (const SetupStep& step : SetupSteps(a)) script += step.answer + "\n";
  std::string input = MakeTempFile(script);
  std::string output = MakeTempFile("");
  if (input.empty() || output.empty()) {
    if (why != nullptr) *why = "cannot make temporary files";
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || out < 0 || chdir(path_.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(MORVCFG_PATH, MORVCFG_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = -1;
  if (pid > 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  std::string said = ReadWhole(output);
  unlink(input.c_str());
  unlink(output.c_str());
  bool ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            Has("player.dat");
  if (!ok && why != nullptr) {
    *why = "setup program failed (status " + std::to_string(status) +
           "), it said:\n" + said;
  }
  return ok;
}

void GameDir::UseDropFile(const std::string& name,
                          const std::string& bytes) const {
  std::vector<std::string> cfg = CrLfLines(Read("morv.cfg"));
  if (cfg.empty()) cfg.push_back("");
  cfg[0] = name;
  std::string text;
  for (const std::string& line : cfg) text += line + "\r\n";
  Write("morv.cfg", text);
  Write(name, bytes);
}

std::string GameDir::PlayerRecord(int number) const {
  std::string all = Read("player.dat");
  size_t start = static_cast<size_t>(number - 1) * kPlayerRecordSize;
  if (start + kPlayerRecordSize > all.size()) return "";
  return all.substr(start, kPlayerRecordSize);
}

void GameDir::WritePlayerRecord(int number, const std::string& record) const {
  std::string all = Read("player.dat");
  size_t start = static_cast<size_t>(number - 1) * kPlayerRecordSize;
  all.replace(start, kPlayerRecordSize, record);
  Write("player.dat", all);
}

std::string GameDir::CityName(int number) const {
  // Blocks of: name, road count n, then n pairs of destination and miles.
  std::vector<std::string> lines = CrLfLines(Read("cities.dat"));
  size_t at = 0;
  for (int k = 1; k <= kCities && at < lines.size(); ++k) {
    if (k == number) return lines[at];
    if (at + 1 >= lines.size()) break;
    int roads = std::atoi(lines[at + 1].c_str());
    at += 2 + 2 * static_cast<size_t>(std::max(roads, 0));
  }
  return "";
}

}  // namespace morv::e2e
