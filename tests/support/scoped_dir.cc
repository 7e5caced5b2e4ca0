// The scoped temporary directory of the tests.
#include "tests/support/scoped_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace morv::test {

namespace fs = std::filesystem;

ScopedDir::ScopedDir(const std::string& tag) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed() ^ static_cast<unsigned>(getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = tag + "-";
    for (int i = 0; i < 8; ++i) name += kLetters[random() % 36];
    const fs::path path = fs::temp_directory_path() / name;
    if (mkdir(path.c_str(), 0700) == 0) {
      path_ = path;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

ScopedDir::~ScopedDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ScopedDir::Path(const std::string& name) const {
  return (path_ / name).string();
}

std::string ScopedDir::Read(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ScopedDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
}

void ScopedDir::CopyDataFile(const std::string& name) const {
  fs::copy_file(fs::path(MORV_DATA_DIR) / name, Path(name),
                fs::copy_options::overwrite_existing);
}

}  // namespace morv::test
