// The scoped temporary directory of the tests.
#include "tests/support/scoped_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace morv::test {

namespace fs = std::filesystem;

ScopedDir::ScopedDir(const std::string& tag) : previous_(fs::current_path()) {
  std::string pattern =
      (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
  fs::current_path(path_);
}

ScopedDir::~ScopedDir() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

std::string ScopedDir::Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ScopedDir::Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

void ScopedDir::CopyDataFile(const std::string& name) {
  fs::copy_file(fs::path(MORV_DATA_DIR) / name, name,
                fs::copy_options::overwrite_existing);
}

}  // namespace morv::test
