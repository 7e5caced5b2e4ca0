// A fresh temporary directory for one test, removed with its contents
// afterwards, with helpers to put and read files by name inside it. The
// working directory is never changed: the code under test is given the
// directory.
#ifndef MORV_TESTS_SUPPORT_SCOPED_DIR_H_
#define MORV_TESTS_SUPPORT_SCOPED_DIR_H_

#include <filesystem>
#include <string>

namespace morv::test {

class ScopedDir {
 public:
  // `tag` appears in the folder's name, to tell test folders apart. The
  // rest of the name is lower case, so a path typed in capitals (as the
  // door upper-cases its command tail) still finds it and nothing else.
  explicit ScopedDir(const std::string& tag = "morv");
  ~ScopedDir();
  ScopedDir(const ScopedDir&) = delete;
  ScopedDir& operator=(const ScopedDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string Path(const std::string& name) const;

  // Whole files by name, inside the directory; Read gives "" for a file
  // that cannot be read.
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  // Copies a file of the game's data/ folder in under its own name.
  void CopyDataFile(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace morv::test

#endif  // MORV_TESTS_SUPPORT_SCOPED_DIR_H_
