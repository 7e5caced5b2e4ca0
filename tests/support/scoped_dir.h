// A fresh temporary directory, made the current directory for the life of
// the object and removed with its contents afterwards; with helpers to put
// and read files by name.
#ifndef MORV_TESTS_SUPPORT_SCOPED_DIR_H_
#define MORV_TESTS_SUPPORT_SCOPED_DIR_H_

#include <filesystem>
#include <string>

namespace morv::test {

class ScopedDir {
 public:
  // `tag` appears in the folder's name, to tell test folders apart.
  explicit ScopedDir(const std::string& tag = "morv");
  ~ScopedDir();
  ScopedDir(const ScopedDir&) = delete;
  ScopedDir& operator=(const ScopedDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Whole files by name, relative to the directory; Read gives "" for a
  // file that cannot be read.
  static std::string Read(const std::string& name);
  static void Write(const std::string& name, const std::string& bytes);
  // Copies a file of the game's data/ folder in under its own name.
  static void CopyDataFile(const std::string& name);

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace morv::test

#endif  // MORV_TESTS_SUPPORT_SCOPED_DIR_H_
