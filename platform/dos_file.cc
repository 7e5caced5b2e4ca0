// Case-insensitive names and locked record access on POSIX.
#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "common/text.h"

namespace morv::platform {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool ListedExactly(const std::vector<std::string>& entries,
                   const std::string& name) {
  return std::find(entries.begin(), entries.end(), name) != entries.end();
}

// Names already matched against their directory, when the program keeps
// them (see KeepResolvedNames): a name that misses exactly would otherwise
// read its whole directory at every lookup.
struct NameCache {
  bool enabled = false;
  std::map<std::string, std::string, std::less<>> resolved;
  // Each directory's names, read at its first miss: later misses in it are
  // matched against them without reading the directory again.
  std::map<std::string, std::vector<std::string>, std::less<>> listed;
};

NameCache& Names() {
  static NameCache cache;
  return cache;
}

// The names in a directory (none when it cannot be read), read with the
// directory's own calls and nothing besides.
std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> entries;
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return entries;
  // A game directory's two or three dozen names fit in one read of a
  // kilobyte; a larger buffer would make this, at the bottom of the
  // deepest calls of a visit, hold stack pages for the rest of it.
  alignas(8) char buffer[1024];
  for (;;) {
    const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Room for the whole read first: a list grown a name at a time leaves
    // a freed block of every size it passed through.
    size_t names = 0;
    for (long at = 0; at < n; ++names)
      at += reinterpret_cast<const dirent64*>(buffer + at)->d_reclen;
    entries.reserve(entries.size() + names);
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      entries.emplace_back(entry->d_name);
      at += entry->d_reclen;
    }
  }
  close(fd);
  return entries;
}

// DOS writes an empty extension as a trailing dot.
std::string WithoutTrailingDots(std::string component) {
  while (component.size() > 1 && component.back() == '.' && component != "..")
    component.pop_back();
  return component;
}

// `component` in capitals, as DOS keeps its names.
std::string InCapitals(std::string component) {
  for (char& c : component)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return component;
}

// The directory entry `component` names in `directory`. With `missing`,
// the caller has just seen the name as spelled and in capitals fail to
// open, so neither is looked for again.
std::string MatchComponent(const std::string& directory, std::string component,
                           bool missing) {
  component = WithoutTrailingDots(std::move(component));
  std::string dir = directory.empty() ? "." : directory;
  struct stat st {};
  std::string exact =
      directory.empty() ? component : directory + "/" + component;
  NameCache& names = Names();
  auto listed = names.listed.end();
  if (names.enabled) {
    listed = names.listed.find(dir);
    // A directory already read this visit answers without a call: its
    // entry as spelled, else one that differs in case, else the name as
    // spelled (a file that is still to be made).
    if (listed != names.listed.end() &&
        !ListedExactly(listed->second, component)) {
      for (const std::string& entry : listed->second)
        if (SameIgnoringCase(entry, component)) return entry;
    }
    if (listed != names.listed.end()) return component;
  }
  if (!missing && lstat(exact.c_str(), &st) == 0) return component;
  // DOS keeps its names in capitals, so a game copied from DOS has them
  // so: that spelling is tried before the whole directory is read.
  std::string capitals = InCapitals(component);
  if (!missing && capitals != component &&
      lstat((directory.empty() ? capitals : directory + "/" + capitals).c_str(),
            &st) == 0)
    return capitals;
  if (names.enabled)
    listed = names.listed.emplace(dir, ListDirectory(dir)).first;
  const std::vector<std::string> read =
      names.enabled ? std::vector<std::string>() : ListDirectory(dir);
  for (const std::string& entry : names.enabled ? listed->second : read)
    if (SameIgnoringCase(entry, component)) return entry;
  return component;
}

std::string Describe(std::string_view name, const char* what) {
  return std::string(name) + ": " + what;
}

std::string Errno(std::string_view name, const char* action) {
  return std::string(name) + ": cannot " + action + " (" +
         std::strerror(errno) + ")";
}

// Holds a POSIX record lock on a byte range (length 0: to the end of the
// file, however long it grows) for the life of the object. A lock that
// cannot be had for any reason but a signal leaves ok() false and errno
// set: the caller then touches nothing, since an unlocked read-modify-write
// could undo another node's change.
class RangeLock {
 public:
  RangeLock(int fd, off_t start, off_t length, bool write) : fd_(fd) {
    lock_.l_type = write ? F_WRLCK : F_RDLCK;
    lock_.l_whence = SEEK_SET;
    lock_.l_start = start;
    lock_.l_len = length;
    while (!(held_ = fcntl(fd_, F_SETLKW, &lock_) == 0) && errno == EINTR) {
    }
  }
  ~RangeLock() {
    if (!held_) return;
    int saved = errno;
    lock_.l_type = F_UNLCK;
    fcntl(fd_, F_SETLK, &lock_);
    errno = saved;
  }
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;
  bool ok() const { return held_; }
  // The descriptor is closed before anything else touches the file, and
  // the close gives the lock back with it: no call of its own.
  void GoesWithClose() { held_ = false; }

 private:
  int fd_;
  bool held_ = false;
  struct flock lock_ {};
};

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

IoResult OpenFailure(std::string_view name, const char* action) {
  if (errno == ENOENT)
    return {IoStatus::kMissing, Describe(name, "file not found")};
  return {IoStatus::kFailed, Errno(name, action)};
}

// Reads out.size() bytes at `offset`, records of `size` bytes from record
// `first` on; a file that ends before them is a short read.
IoResult ReadAt(int fd, std::string_view name, off_t offset,
                std::span<uint8_t> out, int first, size_t size) {
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = pread(fd, out.data() + got, out.size() - got,
                      offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {IoStatus::kFailed, Errno(name, "read")};
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < out.size())
    return {
        IoStatus::kShort,
        Describe(name, ("the file ends inside record " +
                        std::to_string(first + static_cast<int>(got / size)) +
                        " of " + std::to_string(size) + " bytes")
                           .c_str())};
  return {};
}

IoResult WriteAt(int fd, std::string_view name, off_t offset,
                 std::span<const uint8_t> bytes) {
  size_t put = 0;
  while (put < bytes.size()) {
    ssize_t n = pwrite(fd, bytes.data() + put, bytes.size() - put,
                       offset + static_cast<off_t>(put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {IoStatus::kFailed, Errno(name, "write")};
    put += static_cast<size_t>(n);
  }
  return {};
}

off_t RecordOffset(int number, size_t size) {
  return static_cast<off_t>(number - 1) * static_cast<off_t>(size);
}

IoResult ReadLocked(int fd, std::string_view name, int number,
                    std::span<uint8_t> out) {
  const off_t offset = RecordOffset(number, out.size());
  RangeLock lock(fd, offset, static_cast<off_t>(out.size()), false);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name, "lock")};
  return ReadAt(fd, name, offset, out, number, out.size());
}

// `out` holds the run's bytes: whole records of `size` from `first` on.
IoResult ReadRunLocked(int fd, std::string_view name, int first, int size,
                       std::vector<uint8_t>& out) {
  const off_t offset = RecordOffset(first, static_cast<size_t>(size));
  RangeLock lock(fd, offset, static_cast<off_t>(out.size()), false);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name, "lock")};
  return ReadAt(fd, name, offset, out, first, static_cast<size_t>(size));
}

IoResult WriteLocked(int fd, std::string_view name, int number,
                     std::span<const uint8_t> record) {
  const off_t offset = RecordOffset(number, record.size());
  RangeLock lock(fd, offset, static_cast<off_t>(record.size()), true);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name, "lock")};
  return WriteAt(fd, name, offset, record);
}

IoResult UpdateLocked(int fd, std::string_view name, int number,
                      std::span<uint8_t> record,
                      const std::function<bool(std::span<uint8_t>)>& change) {
  const off_t offset = RecordOffset(number, record.size());
  RangeLock lock(fd, offset, static_cast<off_t>(record.size()), true);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name, "lock")};
  IoResult read = ReadAt(fd, name, offset, record, number, record.size());
  if (!read.ok() || !change(record)) return read;
  return WriteAt(fd, name, offset, record);
}

IoResult MergeLocked(int fd, std::string_view name, int number,
                     std::span<const FieldSpan> fields,
                     std::span<const uint8_t> base, std::span<uint8_t> mine) {
  std::vector<uint8_t> file(mine.size());
  IoResult result =
      UpdateLocked(fd, name, number, file, [&](std::span<uint8_t> record) {
        return MergeChangedFields(fields, base, mine, record);
      });
  if (result.ok()) std::copy(file.begin(), file.end(), mine.begin());
  return result;
}

IoResult ReadOnly(std::string_view name) {
  errno = EACCES;
  return {IoStatus::kFailed, Errno(name, "open for writing")};
}

}  // namespace

namespace {

// The path of a DOS name: blanks at the end dropped, backslashes made
// slashes, and each component matched against its directory (with
// `match`), or only stripped of its trailing dots (without). With
// `missing`, the name as spelled and its last component in capitals are
// known not to exist (SpelledInCapitals): that component is then not
// looked for so once more when every component before it was found as
// spelled.
std::string ResolveUncached(std::string_view name, bool match = true,
                            bool missing = false) {
  std::string text(name);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text)
    if (c == '\\') c = '/';
  std::string result;
  size_t start = 0;
  if (!text.empty() && text[0] == '/') {
    result = "/";
    start = 1;
  }
  bool exact_so_far = true;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string component = text.substr(start, end - start);
    if (!component.empty()) {
      std::string matched;
      if (match) {
        std::string dir = result;
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        const bool last = text.find_first_not_of('/', end) == std::string::npos;
        matched = MatchComponent(dir == "/" ? "/" : dir, component,
                                 missing && last && exact_so_far);
        exact_so_far =
            exact_so_far && matched == WithoutTrailingDots(component);
      } else {
        matched = WithoutTrailingDots(component);
      }
      if (!result.empty() && result.back() != '/') result += '/';
      result += matched;
    }
    start = end + 1;
  }
  return result;
}

// `spelled` with its last component in capitals, or "" when that changes
// nothing.
std::string SpelledInCapitals(const std::string& spelled) {
  const size_t slash = spelled.rfind('/');
  const size_t from = slash == std::string::npos ? 0 : slash + 1;
  std::string capitals =
      spelled.substr(0, from) + InCapitals(spelled.substr(from));
  return capitals == spelled ? std::string() : capitals;
}

// Whether the last component of `path` holds a capital letter.
bool HasCapitalLetters(const std::string& path) {
  const size_t slash = path.rfind('/');
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < path.size();
       ++i)
    if (path[i] >= 'A' && path[i] <= 'Z') return true;
  return false;
}

void Remember(std::string_view name, const std::string& path) {
  NameCache& names = Names();
  if (names.enabled) names.resolved.insert_or_assign(std::string(name), path);
}

// The path a name was found under this visit, or else the name as
// spelled, with `verified` false: a call on it then answers for itself,
// and only a miss needs the name looked up (ResolveDosPath).
std::string PathToTry(std::string_view name, bool& verified) {
  NameCache& names = Names();
  if (names.enabled) {
    auto found = names.resolved.find(name);
    if (found != names.resolved.end()) {
      verified = true;
      return found->second;
    }
  }
  verified = false;
  return ResolveUncached(name, false);
}

}  // namespace

// Opens a DOS name. The name as spelled is tried first, so an exact match
// costs one open and no lookup; only a name that misses is matched against
// its directory (and a new file is created under the name as spelled only
// when nothing matches). A remembered name that no longer opens is looked
// up afresh, so a file renamed meanwhile is still found.
int OpenDos(std::string_view name, int flags, unsigned mode) {
  NameCache& names = Names();
  if (names.enabled) {
    auto found = names.resolved.find(name);
    if (found != names.resolved.end()) {
      int fd = open(found->second.c_str(), flags, mode);
      if (fd >= 0 || errno != ENOENT) return fd;
      names.resolved.erase(found);
      names.listed.clear();
    }
  }
  const std::string spelled = ResolveUncached(name, false);
  if (names.enabled) {
    // A directory read already answers for the last component: the entry
    // it lists is opened, or the name as spelled when it lists none (then
    // created as asked), without a try of the spelling first.
    const size_t slash = spelled.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                         : spelled.substr(0, slash);
    auto listed = names.listed.find(dir);
    if (listed != names.listed.end()) {
      const std::string last =
          slash == std::string::npos ? spelled : spelled.substr(slash + 1);
      const bool exact = ListedExactly(listed->second, last);
      std::string path = spelled;
      bool variant = false;
      for (size_t i = 0; !exact && !variant && i < listed->second.size(); ++i) {
        const std::string& entry = listed->second[i];
        if (!SameIgnoringCase(entry, last)) continue;
        path = slash == std::string::npos
                   ? entry
                   : spelled.substr(0, slash + 1) + entry;
        variant = true;
      }
      int fd = open(path.c_str(), flags, mode);
      const int error = errno;
      // A name the directory did not list is missing, as the open confirms:
      // it stays the name as spelled.
      if (fd >= 0 || (!exact && !variant)) Remember(name, path);
      errno = error;
      if (fd >= 0 || error != ENOENT || (!exact && !variant)) return fd;
      // The entry has gone since the directory was read: read it again.
      names.listed.clear();
    }
  }
  // The name as spelled, then in the capitals a DOS game keeps its names
  // in, each opened as it is tried. A name of small and capital letters
  // both was put together by a DOS program ("morv" and "G." for the ANSI
  // frame), which found it in capitals: those are tried first.
  const std::string capitals = SpelledInCapitals(spelled);
  const bool capitals_first = !capitals.empty() && HasCapitalLetters(spelled);
  for (const std::string* path : {capitals_first ? &capitals : &spelled,
                                  capitals_first ? &spelled : &capitals}) {
    if (path->empty()) continue;
    const int fd = open(path->c_str(), flags & ~O_CREAT, mode);
    if (fd >= 0) Remember(name, *path);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  const std::string path = ResolveUncached(name, true, true);
  Remember(name, path);
  if (path == spelled && (flags & O_CREAT) == 0) {
    errno = ENOENT;
    return -1;
  }
  return open(path.c_str(), flags, mode);
}

void KeepResolvedNames(bool keep) {
  Names().enabled = keep;
  Names().resolved.clear();
  Names().listed.clear();
}

std::string ResolveDosPath(std::string_view name) {
  NameCache& names = Names();
  if (!names.enabled) return ResolveUncached(name);
  auto found = names.resolved.find(name);
  if (found != names.resolved.end()) return found->second;
  std::string path = ResolveUncached(name);
  names.resolved.emplace(std::string(name), path);
  return path;
}

bool FileExists(std::string_view name) {
  struct stat st {};
  NameCache& names = Names();
  if (names.enabled) {
    auto found = names.resolved.find(name);
    if (found != names.resolved.end())
      return !found->second.empty() && lstat(found->second.c_str(), &st) == 0;
  }
  // The name as spelled answers for itself; only a miss is looked up.
  const std::string spelled = ResolveUncached(name, false);
  if (spelled.empty()) return false;
  if (lstat(spelled.c_str(), &st) == 0) {
    Remember(name, spelled);
    return true;
  }
  const std::string capitals = SpelledInCapitals(spelled);
  if (!capitals.empty() && lstat(capitals.c_str(), &st) == 0) {
    Remember(name, capitals);
    return true;
  }
  const std::string path = ResolveUncached(name, true, true);
  Remember(name, path);
  return path != spelled && lstat(path.c_str(), &st) == 0;
}

bool ListedAsMissing(std::string_view name) {
  NameCache& names = Names();
  if (!names.enabled || names.resolved.count(name) != 0) return false;
  const std::string spelled = ResolveUncached(name, false);
  const size_t slash = spelled.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : spelled.substr(0, slash);
  auto listed = names.listed.find(dir);
  if (listed == names.listed.end()) return false;
  const std::string last =
      slash == std::string::npos ? spelled : spelled.substr(slash + 1);
  for (const std::string& entry : listed->second)
    if (SameIgnoringCase(entry, last)) return false;
  // A file made under it is made under the name as spelled.
  Remember(name, spelled);
  return true;
}

bool IsDirectory(std::string_view name) {
  struct stat st {};
  return stat(ResolveDosPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileLength(std::string_view name) {
  struct stat st {};
  if (stat(ResolveDosPath(name).c_str(), &st) != 0) return -1;
  return st.st_size;
}

IoResult ReadRecord(std::string_view name, int number, std::span<uint8_t> out) {
  Fd fd(OpenDos(name, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return OpenFailure(name, "open");
  return ReadLocked(fd.get(), name, number, out);
}

IoResult WriteRecord(std::string_view name, int number,
                     std::span<const uint8_t> record) {
  Fd fd(OpenDos(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0664));
  if (fd.get() < 0) return {IoStatus::kFailed, Errno(name, "open for writing")};
  return WriteLocked(fd.get(), name, number, record);
}

IoResult ReadRecords(std::string_view name, int first, int count, int size,
                     std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(count) * static_cast<size_t>(size), 0);
  Fd fd(OpenDos(name, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return OpenFailure(name, "open");
  return ReadRunLocked(fd.get(), name, first, size, out);
}

IoResult UpdateRecord(std::string_view name, int number,
                      std::span<uint8_t> record,
                      const std::function<bool(std::span<uint8_t>)>& change) {
  Fd fd(OpenDos(name, O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return OpenFailure(name, "open for writing");
  return UpdateLocked(fd.get(), name, number, record, change);
}

IoResult UpdateRecordPadded(
    std::string_view name, int number, int64_t file_size,
    std::span<uint8_t> record,
    const std::function<bool(std::span<uint8_t>)>& change) {
  Fd fd(OpenDos(name, O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return OpenFailure(name, "open for writing");
  const off_t offset = RecordOffset(number, record.size());
  RangeLock lock(fd.get(), offset, static_cast<off_t>(record.size()), true);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name, "lock")};
  IoResult read = ReadAt(fd.get(), name, offset, record, number, record.size());
  if (read.status == IoStatus::kShort) {
    // Only growing: nodes doing this at once for other records never cut
    // off what another has written.
    struct stat st {};
    if (fstat(fd.get(), &st) != 0)
      return {IoStatus::kFailed, Errno(name, "examine")};
    if (st.st_size < file_size &&
        ftruncate(fd.get(), static_cast<off_t>(file_size)) != 0)
      return {IoStatus::kFailed, Errno(name, "extend")};
    read = ReadAt(fd.get(), name, offset, record, number, record.size());
  }
  if (!read.ok() || !change(record)) return read;
  return WriteAt(fd.get(), name, offset, record);
}

IoResult MergeRecord(std::string_view name, int number,
                     std::span<const FieldSpan> fields,
                     std::span<const uint8_t> base, std::span<uint8_t> mine) {
  Fd fd(OpenDos(name, O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return OpenFailure(name, "open for writing");
  return MergeLocked(fd.get(), name, number, fields, base, mine);
}

RecordFile::RecordFile(std::string path, std::string name)
    : path_(std::move(path)), name_(std::move(name)) {}

RecordFile::~RecordFile() { Close(); }

void RecordFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  writable_ = false;
}

IoResult RecordFile::Open() {
  if (fd_ >= 0) return {};
  fd_ = OpenDos(path_, O_RDWR | O_CLOEXEC);
  writable_ = fd_ >= 0;
  // A file the program may only read is still read; a write then fails.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS))
    fd_ = OpenDos(path_, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return OpenFailure(name_, "open");
  return {};
}

IoResult RecordFile::Length(int64_t* length) {
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return {IoStatus::kFailed, Errno(name_, "examine")};
  *length = st.st_size;
  return {};
}

IoResult RecordFile::Read(int number, std::span<uint8_t> out) {
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  return ReadLocked(fd_, name_, number, out);
}

IoResult RecordFile::ReadRun(int first, int count, int size,
                             std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(count) * static_cast<size_t>(size), 0);
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  return ReadRunLocked(fd_, name_, first, size, out);
}

IoResult RecordFile::ReadWhole(size_t expected, std::vector<uint8_t>& out) {
  out.assign(expected + 1, 0);
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  RangeLock lock(fd_, 0, 0, false);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name_, "lock")};
  // A read of a regular file that comes short has met its end: the
  // length is known without a second read.
  size_t got = 0;
  while (got < out.size()) {
    const size_t asked = out.size() - got;
    ssize_t n = pread(fd_, out.data() + got, asked, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {IoStatus::kFailed, Errno(name_, "read")};
    got += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < asked) break;
  }
  out.resize(got);
  return {};
}

IoResult RecordFile::UpdateInRun(
    int number, int first, int count, int size, std::vector<uint8_t>& run,
    const std::function<bool(std::span<uint8_t>)>& change) {
  return UpdateRun(first, count, size, run, [&](std::span<uint8_t> all) {
    std::span<uint8_t> record = all.subspan(
        static_cast<size_t>(number - first) * static_cast<size_t>(size),
        static_cast<size_t>(size));
    return change(record) ? number : 0;
  });
}

IoResult RecordFile::UpdateRun(
    int first, int count, int size, std::vector<uint8_t>& run,
    const std::function<int(std::span<uint8_t>)>& change) {
  run.assign(static_cast<size_t>(count) * static_cast<size_t>(size), 0);
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  if (!writable_) return ReadOnly(name_);
  const off_t start = RecordOffset(first, static_cast<size_t>(size));
  RangeLock lock(fd_, start, static_cast<off_t>(run.size()), true);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name_, "lock")};
  IoResult read =
      ReadAt(fd_, name_, start, run, first, static_cast<size_t>(size));
  if (!read.ok()) return read;
  const int number = change(run);
  if (number < first || number >= first + count) return {};
  std::span<const uint8_t> record(
      run.data() +
          static_cast<size_t>(number - first) * static_cast<size_t>(size),
      static_cast<size_t>(size));
  return WriteAt(fd_, name_, RecordOffset(number, record.size()), record);
}

IoResult RecordFile::Write(int number, std::span<const uint8_t> record) {
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  if (!writable_) return ReadOnly(name_);
  return WriteLocked(fd_, name_, number, record);
}

IoResult RecordFile::Update(
    int number, std::span<uint8_t> record,
    const std::function<bool(std::span<uint8_t>)>& change) {
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  if (!writable_) return ReadOnly(name_);
  return UpdateLocked(fd_, name_, number, record, change);
}

IoResult RecordFile::Merge(int number, std::span<const FieldSpan> fields,
                           std::span<const uint8_t> base,
                           std::span<uint8_t> mine) {
  IoResult opened = Open();
  if (!opened.ok()) return opened;
  if (!writable_) return ReadOnly(name_);
  return MergeLocked(fd_, name_, number, fields, base, mine);
}

namespace {

// The first read of a whole file: a page, which holds most of the game's
// files, so that the length is not asked for first.
constexpr size_t kFirstRead = 4096;

// The length of a regular file, -1 for anything else or on a failure.
int64_t RegularLength(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// Reads `fd` into `bytes` until the end or `limit` bytes, from its offset
// on, or with `from` set from that offset on, without moving it.
// A read of a regular file that comes short has met its end, so a file
// shorter than its room costs one read and no question of its length; one
// that fills the first read is asked its length once, and the rest read
// into room for it and one byte more. False with errno set on a failure.
bool ReadOn(int fd, std::string& bytes, size_t limit, off_t from = -1) {
  bytes.resize(std::min(limit, kFirstRead));
  size_t got = 0;
  bool sized = false;
  for (;;) {
    if (got == bytes.size()) {
      if (got >= limit) break;
      size_t room = std::min(limit, 2 * bytes.size());
      if (!sized) {
        sized = true;
        const int64_t length = RegularLength(fd);
        if (length >= 0 && static_cast<uint64_t>(length) >= got)
          room = std::min<size_t>(limit, static_cast<size_t>(length) + 1);
      }
      bytes.resize(std::max(room, got + 1));
    }
    const size_t asked = bytes.size() - got;
    ssize_t n = from < 0 ? read(fd, bytes.data() + got, asked)
                         : pread(fd, bytes.data() + got, asked,
                                 from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    got += static_cast<size_t>(n);
    if (n == 0 || static_cast<size_t>(n) < asked) break;
  }
  bytes.resize(got);
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view name) {
  Fd fd(OpenDos(name, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  std::string content;
  if (!ReadOn(fd.get(), content, SIZE_MAX - 1)) return std::nullopt;
  return content;
}

std::optional<FileStart> ReadFileUpTo(std::string_view name, size_t limit) {
  Fd fd(OpenDos(name, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  FileStart start;
  // One byte of room past the limit tells a file that runs on from one
  // that ends there; a device or a stream is read no further than that.
  if (!ReadOn(fd.get(), start.bytes, limit + 1)) return std::nullopt;
  start.length = static_cast<int64_t>(start.bytes.size());
  if (start.bytes.size() > limit) {
    // Only a file over the limit is asked its length, to be told.
    start.more = true;
    start.length = RegularLength(fd.get());
    start.bytes.resize(limit);
  }
  return start;
}

std::optional<std::vector<std::string>> ReadTextLines(std::string_view name) {
  std::optional<std::string> content = ReadWholeFile(name);
  if (!content) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string_view line : DosTextLines(*content)) lines.emplace_back(line);
  return lines;
}

namespace {

// The line appended to the open file `fd`, whose closing then gives its
// lock back: the caller closes it at once.
IoResult AppendLine(int fd, std::string_view name, std::string_view line,
                    std::string* content) {
  std::string text(line);
  text += "\r\n";
  // One write under a lock on the whole file: on a replicated network file
  // system, appends from two machines were seen to mix without it.
  RangeLock lock(fd, 0, 0, true);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name, "lock")};
  lock.GoesWithClose();
  ssize_t n;
  do {
    n = write(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(text.size())) {
    // A full disk takes part of the line: cut it off again, so the next
    // line does not join the half. Nobody else appends while the lock is
    // held, so the half is the last n bytes of the file.
    if (n >= 0) errno = ENOSPC;
    int saved = errno;
    struct stat after {};
    if (n > 0 && fstat(fd, &after) == 0 && after.st_size >= n &&
        ftruncate(fd, after.st_size - n) != 0) {
    }
    errno = saved;
    return {IoStatus::kFailed, Errno(name, "append")};
  }
  if (content != nullptr && !ReadOn(fd, *content, SIZE_MAX - 1, 0))
    return {IoStatus::kFailed, Errno(name, "read")};
  return {};
}

int OpenForAppending(std::string_view name) {
  return OpenDos(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0664);
}

}  // namespace

IoResult AppendTextLine(std::string_view name, std::string_view line,
                        std::string* content) {
  Fd fd(content == nullptr
            ? OpenForAppending(name)
            : OpenDos(name, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0664));
  if (fd.get() < 0 && content != nullptr && errno == EACCES) {
    // A file this program may append to but not read: the line goes in
    // and the file is read as a reader would.
    IoResult appended = AppendTextLine(name, line);
    if (!appended.ok()) return appended;
    std::optional<std::string> text = ReadWholeFile(name);
    if (!text) return {IoStatus::kFailed, Errno(name, "read")};
    *content = std::move(*text);
    return {};
  }
  if (fd.get() < 0)
    return {IoStatus::kFailed, Errno(name, "open for appending")};
  return AppendLine(fd.get(), name, line, content);
}

namespace {

// The file a replacing write is to produce for `path`: the path itself, or
// the target a symbolic link leads to, so the link stays and its target is
// replaced beside it. A link that leads nowhere is refused: following it
// would create a file wherever the link points.
// With `known` set, `old` is what the examination found of the file to be
// replaced: its status, or nullopt when nothing has the name. A link leaves
// `known` false: its target is examined when the temporary file is made.
IoResult ReplacementTarget(std::string_view name, const std::string& path,
                           std::string& target, std::optional<struct stat>& old,
                           bool& known) {
  struct stat st {};
  old.reset();
  known = false;
  const bool found = lstat(path.c_str(), &st) == 0;
  if (!found || !S_ISLNK(st.st_mode)) {
    target = path;
    if (found) old = st;
    known = true;
    return {};
  }
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr)
    return {IoStatus::kFailed,
            Describe(name, "is a symbolic link to a missing file")};
  target = real;
  free(real);
  return {};
}

}  // namespace

TempFile::TempFile(const std::string& path) : TempFile(path, nullptr, true) {}

TempFile::TempFile(const std::string& path, const struct stat* old)
    : TempFile(path, old, false) {}

TempFile::TempFile(const std::string& path, const struct stat* old,
                   bool examine)
    : path_(path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // mkstemp opens with O_EXCL, so an existing name or link is never used.
  std::string pattern = dir + "." + base + ".XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return;
  temp_ = pattern;
  // The new file takes the place of the old one with its mode, owner and
  // group (a drop file may hold the caller's password and be readable by
  // the BBS alone); a new file gets the usual mode.
  struct stat examined {};
  if (examine && stat(path.c_str(), &examined) == 0) old = &examined;
  if (old != nullptr && S_ISREG(old->st_mode)) {
    replaces_file_ = true;
    if (fchown(fd_, old->st_uid, old->st_gid) != 0 &&
        fchown(fd_, static_cast<uid_t>(-1), old->st_gid) != 0) {
    }
    fchmod(fd_, old->st_mode & 07777);
  } else {
    fchmod(fd_, 0664 & ~CurrentUmask());
  }
}

TempFile::~TempFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !temp_.empty()) unlink(temp_.c_str());
}

bool TempFile::Write(std::string_view content) {
  size_t put = 0;
  while (put < content.size()) {
    ssize_t n = write(fd_, content.data() + put, content.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    put += static_cast<size_t>(n);
  }
  return true;
}

bool TempFile::Commit(Durability durability) {
  if (durability == Durability::kSynced && fsync(fd_) != 0) return false;
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return false;
  if (durability == Durability::kSwapped && replaces_file_ &&
      renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(),
                RENAME_EXCHANGE) == 0) {
    committed_ = true;
    // The temporary name now holds what had the path: the old file, gone
    // with its name. Should that be a directory put there meanwhile, it
    // gets its name back and nothing is replaced.
    if (unlink(temp_.c_str()) == 0 || errno == ENOENT) return true;
    const int error = errno;
    if (error == EISDIR || error == EPERM) {
      renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(),
                RENAME_EXCHANGE);
      committed_ = false;
      errno = error;
      return false;
    }
    return true;
  }
  if (rename(temp_.c_str(), path_.c_str()) != 0) return false;
  committed_ = true;
  return true;
}

int TempFile::CommitKeepingOpen() {
  if (rename(temp_.c_str(), path_.c_str()) != 0) return -1;
  committed_ = true;
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool TempFile::CommitIfAbsent() {
  if (fsync(fd_) != 0) return false;
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return false;
  // The temporary name goes in the destructor either way.
  return link(temp_.c_str(), path_.c_str()) == 0;
}

IoResult CreateWholeFile(std::string_view name, std::string_view content) {
  // A file that had the name already would make the link fail: there is no
  // old file whose mode to take.
  TempFile temp(ResolveDosPath(name), nullptr);
  if (!temp.ok())
    return {IoStatus::kFailed,
            Errno(name, "create a temporary file beside it")};
  if (!temp.Write(content)) return {IoStatus::kFailed, Errno(name, "write")};
  if (temp.CommitIfAbsent()) return {};
  if (errno == EEXIST) return {IoStatus::kExists, Describe(name, "exists")};
  return {IoStatus::kFailed, Errno(name, "create")};
}

ReplacementFile::ReplacementFile(std::string_view name) : name_(name) {
  std::string target;
  std::optional<struct stat> old;
  bool known = false;
  bool verified = false;
  const std::string spelled = PathToTry(name, verified);
  made_ = ReplacementTarget(name, spelled, target, old, known);
  if (made_.ok() && !verified) {
    // Nothing under the name as spelled: another case of it may be there.
    const bool missing = known && !old;
    const std::string path = missing ? ResolveDosPath(name) : spelled;
    if (path != spelled)
      made_ = ReplacementTarget(name, path, target, old, known);
    else
      Remember(name, spelled);
  }
  if (!made_.ok()) return;
  if (known)
    temp_.emplace(target, old ? &*old : nullptr);
  else
    temp_.emplace(target);
  if (!temp_->ok())
    made_ = {IoStatus::kFailed,
             Errno(name, "create a temporary file beside it")};
}

IoResult ReplacementFile::Replace(std::string_view content,
                                  Durability durability) {
  if (!made_.ok()) return made_;
  made_ = {IoStatus::kFailed, Describe(name_, "replaced already")};
  if (!temp_->Write(content)) return {IoStatus::kFailed, Errno(name_, "write")};
  if (!temp_->Commit(durability))
    return {IoStatus::kFailed, Errno(name_, "replace")};
  return {};
}

IoResult WriteWholeFile(std::string_view name, std::string_view content,
                        Durability durability) {
  return ReplacementFile(name).Replace(content, durability);
}

IoResult RewriteFileLocked(
    std::string_view name,
    const std::function<std::optional<std::string>(const std::string&)>& change,
    Durability durability, std::vector<int>* kept) {
  bool verified = false;
  std::string path = PathToTry(name, verified);
  // Made before the lock is taken, so that others waiting for the lock do
  // not wait for its creation too; once made it serves every try.
  std::optional<TempFile> temp;
  bool followed = false;
  for (;;) {
    // The open itself tells whether the file is there, so an existing one
    // is opened without O_CREAT and nothing looks at the name first.
    Fd fd(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!verified && !followed) {
      const int opened_errno = errno;
      verified = true;
      if (fd.get() >= 0 || opened_errno != ENOENT) {
        Remember(name, path);
      } else if (std::string found = ResolveDosPath(name); found != path) {
        // Missing as spelled, there in another case.
        path = found;
        continue;
      }
      errno = opened_errno;
    }
    if (fd.get() < 0 && errno == ELOOP && !followed) {
      // A link is rewritten at the file it leads to.
      char* real = realpath(path.c_str(), nullptr);
      if (real == nullptr)
        return {IoStatus::kFailed,
                Describe(name, "is a symbolic link to a missing file")};
      path = real;
      free(real);
      followed = true;
      continue;
    }
    if (fd.get() < 0 && errno == ENOENT)
      fd.reset(
          open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0664));
    if (fd.get() < 0) return {IoStatus::kFailed, Errno(name, "open")};
    struct stat opened {};
    if (fstat(fd.get(), &opened) != 0)
      return {IoStatus::kFailed, Errno(name, "examine")};
    // The new file takes the mode and owner of the one it replaces.
    if (!temp) temp.emplace(path, &opened);
    if (!temp->ok())
      return {IoStatus::kFailed,
              Errno(name, "create a temporary file beside it")};
    // flock belongs to this open file, so it also keeps apart two users of
    // the file inside one program, which record locks would not.
    while (flock(fd.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return {IoStatus::kFailed, Errno(name, "lock")};
    }
    // The file may have been replaced while this program waited: the lock
    // then guards a file that no longer has the name. The name's status,
    // taken under the lock, gives the length too: the file is only ever
    // replaced, never written in place, so that length is the whole file.
    struct stat named {};
    if (stat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev)
      continue;
    // Once its length is in, the file is read whole, and the lock is not
    // held for a read that would only find the end.
    std::string content;
    const size_t length = static_cast<size_t>(named.st_size);
    char buffer[65536];
    while (content.size() < length) {
      ssize_t n = read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return {IoStatus::kFailed, Errno(name, "read")};
      if (n == 0) break;
      content.append(buffer, static_cast<size_t>(n));
    }
    std::optional<std::string> replacement = change(content);
    if (!replacement) return {};
    if (!temp->Write(*replacement))
      return {IoStatus::kFailed, Errno(name, "write")};
    if (kept != nullptr) {
      // The caller closes both after giving up its own locks: the old
      // file's space is freed then, and the new one can be flushed through
      // its own descriptor.
      const int made = temp->CommitKeepingOpen();
      if (made < 0) return {IoStatus::kFailed, Errno(name, "replace")};
      kept->push_back(fd.release());
      kept->push_back(made);
      break;
    }
    if (!temp->Commit(Durability::kRenamed))
      return {IoStatus::kFailed, Errno(name, "replace")};
    break;
  }
  // The rename has made the new content the file's, and the lock is gone
  // with the old file's descriptor: the flush to disk keeps nobody waiting.
  if (durability == Durability::kSynced && kept == nullptr) {
    Fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() >= 0) fsync(fd.get());
  }
  return {};
}

IoResult EnsureFileSize(std::string_view name, int64_t size) {
  Fd fd(OpenDos(name, O_RDWR | O_CREAT | O_CLOEXEC, 0664));
  if (fd.get() < 0) return {IoStatus::kFailed, Errno(name, "open for writing")};
  struct stat st {};
  if (fstat(fd.get(), &st) != 0)
    return {IoStatus::kFailed, Errno(name, "examine")};
  if (st.st_size < size && ftruncate(fd.get(), static_cast<off_t>(size)) != 0)
    return {IoStatus::kFailed, Errno(name, "extend")};
  return {};
}

bool RemoveFile(std::string_view name) {
  std::string path = ResolveDosPath(name);
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace morv::platform
