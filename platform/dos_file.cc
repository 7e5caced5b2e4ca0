// Case-insensitive names and locked record access on POSIX.
#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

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

std::string MatchComponent(const std::string& directory,
                           std::string component) {
  // DOS writes an empty extension as a trailing dot.
  while (component.size() > 1 && component.back() == '.' && component != "..")
    component.pop_back();
  std::string dir = directory.empty() ? "." : directory;
  struct stat st {};
  std::string exact =
      directory.empty() ? component : directory + "/" + component;
  if (lstat(exact.c_str(), &st) == 0) return component;
  NameCache& names = Names();
  if (names.enabled) {
    auto listed = names.listed.find(dir);
    if (listed == names.listed.end()) {
      std::vector<std::string> entries;
      if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) entries.emplace_back(entry->d_name);
        closedir(d);
      }
      listed = names.listed.emplace(dir, std::move(entries)).first;
    }
    for (const std::string& entry : listed->second)
      if (SameIgnoringCase(entry, component)) return entry;
    return component;
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return component;
  std::string found = component;
  while (dirent* entry = readdir(d)) {
    if (SameIgnoringCase(entry->d_name, component)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(d);
  return found;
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

std::string ResolveUncached(std::string_view name) {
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
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string component = text.substr(start, end - start);
    if (!component.empty()) {
      std::string dir = result;
      if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      std::string matched = MatchComponent(dir == "/" ? "/" : dir, component);
      if (!result.empty() && result.back() != '/') result += '/';
      result += matched;
    }
    start = end + 1;
  }
  return result;
}

// Opens the resolved name; a remembered name that no longer opens is looked
// up afresh once, so a file renamed meanwhile is still found.
int OpenDos(std::string_view name, int flags, mode_t mode = 0) {
  std::string path = ResolveDosPath(name);
  int fd = open(path.c_str(), flags, mode);
  if (fd >= 0 || errno != ENOENT || !Names().enabled) return fd;
  auto found = Names().resolved.find(name);
  if (found == Names().resolved.end()) return fd;
  Names().resolved.erase(found);
  Names().listed.clear();
  std::string fresh = ResolveDosPath(name);
  if (fresh == path) {
    errno = ENOENT;
    return -1;
  }
  return open(fresh.c_str(), flags, mode);
}

}  // namespace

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
  std::string path = ResolveDosPath(name);
  if (path.empty()) return false;
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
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

std::optional<std::string> ReadWholeFile(std::string_view name) {
  Fd fd(OpenDos(name, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  // Room for the file as it stands and one byte more: a read that comes
  // short of the room after the whole length is in has met the end, so a
  // file is read with one read; one that grows meanwhile is read on to its
  // new end.
  struct stat st {};
  size_t room = 4096;
  size_t length = SIZE_MAX;
  if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
    length = static_cast<size_t>(st.st_size);
    room = length + 1;
  }
  std::string content(room, '\0');
  size_t got = 0;
  for (;;) {
    if (got == content.size()) content.resize(content.size() * 2);
    const size_t asked = content.size() - got;
    ssize_t n = read(fd.get(), content.data() + got, asked);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < asked && got >= length) break;
  }
  content.resize(got);
  return content;
}

std::optional<std::vector<std::string>> ReadTextLines(std::string_view name) {
  std::optional<std::string> content = ReadWholeFile(name);
  if (!content) return std::nullopt;
  // A Ctrl-Z ends a DOS text file; ANSI art keeps its SAUCE record after it.
  content->resize(std::min(content->size(), content->find('\x1a')));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content->size()) {
    size_t end = content->find_first_of("\r\n", start);
    if (end == std::string::npos) end = content->size();
    lines.push_back(content->substr(start, end - start));
    start = end + 1;
    if (end < content->size() && (*content)[end] == '\r' &&
        start < content->size() && (*content)[start] == '\n')
      ++start;
  }
  return lines;
}

namespace {

IoResult AppendLine(int fd, std::string_view name, std::string_view line) {
  std::string text(line);
  text += "\r\n";
  // One write under a lock on the whole file: on a replicated network file
  // system, appends from two machines were seen to mix without it.
  RangeLock lock(fd, 0, 0, true);
  if (!lock.ok()) return {IoStatus::kFailed, Errno(name, "lock")};
  struct stat before {};
  if (fstat(fd, &before) != 0)
    return {IoStatus::kFailed, Errno(name, "examine")};
  ssize_t n;
  do {
    n = write(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(text.size())) {
    // A full disk takes part of the line: cut it off again, so the next
    // line does not join the half.
    if (n >= 0) errno = ENOSPC;
    int saved = errno;
    if (n > 0 && ftruncate(fd, before.st_size) != 0) {
    }
    errno = saved;
    return {IoStatus::kFailed, Errno(name, "append")};
  }
  return {};
}

int OpenForAppending(std::string_view name) {
  return OpenDos(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0664);
}

}  // namespace

IoResult AppendTextLine(std::string_view name, std::string_view line) {
  Fd fd(OpenForAppending(name));
  if (fd.get() < 0)
    return {IoStatus::kFailed, Errno(name, "open for appending")};
  return AppendLine(fd.get(), name, line);
}

AppendFile::~AppendFile() { Close(); }

void AppendFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  name_.clear();
}

IoResult AppendFile::Append(std::string_view name, std::string_view line) {
  if (fd_ >= 0 && name != name_) Close();
  if (fd_ < 0) {
    fd_ = OpenForAppending(name);
    if (fd_ < 0) return {IoStatus::kFailed, Errno(name, "open for appending")};
    name_ = std::string(name);
  }
  return AppendLine(fd_, name, line);
}

namespace {

// The file a replacing write is to produce for `path`: the path itself, or
// the target a symbolic link leads to, so the link stays and its target is
// replaced beside it. A link that leads nowhere is refused: following it
// would create a file wherever the link points.
IoResult ReplacementTarget(std::string_view name, const std::string& path,
                           std::string& target) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    target = path;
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

TempFile::TempFile(const std::string& path) : path_(path) {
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
  struct stat old {};
  if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    replaces_file_ = true;
    if (fchown(fd_, old.st_uid, old.st_gid) != 0 &&
        fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
    }
    fchmod(fd_, old.st_mode & 07777);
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

bool TempFile::CommitIfAbsent() {
  if (fsync(fd_) != 0) return false;
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return false;
  // The temporary name goes in the destructor either way.
  return link(temp_.c_str(), path_.c_str()) == 0;
}

IoResult CreateWholeFile(std::string_view name, std::string_view content) {
  TempFile temp(ResolveDosPath(name));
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
  made_ = ReplacementTarget(name, ResolveDosPath(name), target);
  if (!made_.ok()) return;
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
    Durability durability) {
  std::string path;
  IoResult where = ReplacementTarget(name, ResolveDosPath(name), path);
  if (!where.ok()) return where;
  // The temporary file is made before the lock is taken, so that others
  // waiting for the lock do not wait for its creation too.
  TempFile temp(path);
  if (!temp.ok())
    return {IoStatus::kFailed,
            Errno(name, "create a temporary file beside it")};
  for (;;) {
    Fd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0664));
    if (fd.get() < 0) return {IoStatus::kFailed, Errno(name, "open")};
    // flock belongs to this open file, so it also keeps apart two users of
    // the file inside one program, which record locks would not.
    while (flock(fd.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return {IoStatus::kFailed, Errno(name, "lock")};
    }
    // The file may have been replaced while this program waited: the lock
    // then guards a file that no longer has the name.
    struct stat held {
    }, named{};
    if (fstat(fd.get(), &held) != 0)
      return {IoStatus::kFailed, Errno(name, "examine")};
    if (stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev)
      continue;
    // Nobody changes the file while the lock is held: once its length as
    // examined is in, it is read whole, and the lock is not held for a
    // read that would only find the end.
    std::string content;
    const size_t length = static_cast<size_t>(held.st_size);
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
    if (!temp.Write(*replacement))
      return {IoStatus::kFailed, Errno(name, "write")};
    if (!temp.Commit(Durability::kRenamed))
      return {IoStatus::kFailed, Errno(name, "replace")};
    break;
  }
  // The rename has made the new content the file's, and the lock is gone
  // with the old file's descriptor: the flush to disk keeps nobody waiting.
  if (durability == Durability::kSynced) {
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
