// Single-byte fcntl locks with the holder's node beside them.
#include "platform/slot_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace morv::platform {
namespace {

// The node numbers lie after the lock bytes, four bytes each, little-endian.
constexpr off_t kNodeStart = ByteLockFile::kMaxNumber + 1;

// Lock bytes are 1 to 255, so the node of number 1 starts at 256 + 4 = 260 and never overlaps
// them.
off_t NodeOffset(int number) { return kNodeStart + off_t{number} * 4; }

// Reads errno, so it has to follow the failed call before anything else can change it.
std::string Errno(const std::string& name, const char* action) {
  return name + ": cannot " + action + " (" + std::strerror(errno) + ")";
}

// F_GETLK for a write lock on the range: the conflicting holder, if any.
std::optional<pid_t> Conflicting(int fd, off_t start, off_t length) {
  // Serves as both question and answer: F_GETLK overwrites it with a conflicting lock, or sets
  // only l_type to F_UNLCK when the range could be locked. A failed query also ends as nullopt.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  if (fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK)
    return std::nullopt;
  return lock.l_pid;
}

}  // namespace

ByteLockFile::ByteLockFile(std::string path, std::string name)
    : path_(std::move(path)), name_(std::move(name)) {}

ByteLockFile::~ByteLockFile() {
  if (fd_ >= 0) close(fd_);
}

IoResult ByteLockFile::Open(bool create) {
  // The first successful open decides the descriptor for the object's life, whatever `create` says
  // later. Closing it to open it again would drop every lock held through it.
  if (fd_ >= 0) return {};
  if (create) {
    fd_ = OpenDos(path_, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    writable_ = true;
  } else {
    // A question leaves no file behind, and a file the program may only
    // read answers it too.
    fd_ = OpenDos(path_, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    writable_ = fd_ >= 0;
    // Only a permission failure is tried again for reading. writable_ stays false then, which
    // TryLock checks.
    if (fd_ < 0 && errno == EACCES)
      fd_ = OpenDos(path_, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd_ < 0) {
    if (errno == ENOENT) return {IoStatus::kMissing, Errno(name_, "open")};
    return {IoStatus::kFailed, Errno(name_, "open")};
  }
  return {};
}

IoResult ByteLockFile::TryLock(int number, int node) {
  if (number < 1 || number > kMaxNumber)
    return {IoStatus::kFailed,
            name_ + ": no lock number " + std::to_string(number)};
  if (IoResult opened = Open(true); !opened.ok()) return opened;
  // A write lock needs a descriptor open for writing, and an earlier HolderOf may have had to
  // settle for a read-only one.
  if (!writable_)
    return {IoStatus::kFailed, name_ + ": cannot lock (opened for reading)"};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = number;
  lock.l_len = 1;
  int rc;
  // F_SETLK does not wait for a holder; the loop repeats only a call that a signal interrupted.
  while ((rc = fcntl(fd_, F_SETLK, &lock)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    // POSIX lets a system report a conflicting lock with either of these errors.
    if (errno == EACCES || errno == EAGAIN) return {IoStatus::kExists, ""};
    return {IoStatus::kFailed, Errno(name_, "lock")};
  }
  uint8_t bytes[4];
  const uint32_t value = static_cast<uint32_t>(node);
  // Lowest byte first, whatever the machine's own order: node 258 is stored as 2, 1, 0, 0.
  // HolderOf puts it together the same way.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  // The node is only a courtesy to the sysop: a failed write leaves the
  // lock held all the same.
  const ssize_t written = pwrite(fd_, bytes, 4, NodeOffset(number));
  (void)written;
  return {};
}

// The node bytes stay in the file; HolderOf reads them only after it has found a lock on the
// number.
void ByteLockFile::Unlock(int number) {
  if (fd_ < 0) return;
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = number;
  lock.l_len = 1;
  fcntl(fd_, F_SETLK, &lock);
}

std::optional<ByteLockFile::Holder> ByteLockFile::HolderOf(int number,
                                                           IoResult* error) {
  IoResult opened = Open(false);
  if (!opened.ok()) {
    if (error != nullptr && opened.status != IoStatus::kMissing)
      *error = opened;
    return std::nullopt;
  }
  const std::optional<pid_t> pid = Conflicting(fd_, number, 1);
  if (!pid) return std::nullopt;
  Holder holder;
  holder.pid = *pid;
  uint8_t bytes[4];
  // A file that ends before this entry gives a short read, and the node stays 0 while the process
  // is still reported.
  if (pread(fd_, bytes, 4, NodeOffset(number)) == 4) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[i]} << (8 * i);
    holder.node = static_cast<int>(value);
  }
  return holder;
}

std::optional<pid_t> RangeLockHolder(std::string_view name, off_t start,
                                     off_t length) {
  const int fd =
      open(ResolveDosPath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<pid_t> pid = Conflicting(fd, start, length);
  close(fd);
  return pid;
}

}  // namespace morv::platform
