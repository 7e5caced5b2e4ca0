// The queue of entries beside a file that many programs rewrite at once,
// and the one rewrite that applies them.
#include "platform/queued_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morv::platform {
namespace {

// The two locks are single bytes of the queue file far past any queue, so
// that neither stands for an entry, and apart, so that the system never
// joins them into one lock (whose release would wake the waiters of both).
// They are locks of the open file description: each belongs to its
// descriptor alone (two users inside one program keep apart as two
// programs do) and goes with it at any end of the program, a kill
// included.
constexpr off_t kApplyLockAt = 0x7ffffff0;
constexpr off_t kQueueLockAt = 0x7ffffff8;
// Rewrites one program makes in its turn at most, so that a steady stream
// of entries never keeps it from its caller for long.
constexpr int kRoundsPerTurn = 8;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

class ByteLock {
 public:
  enum Kind : short { kShared = F_RDLCK, kAlone = F_WRLCK };
  ByteLock(int fd, off_t at) : fd_(fd), at_(at) {}
  ~ByteLock() { Release(); }
  ByteLock(const ByteLock&) = delete;
  ByteLock& operator=(const ByteLock&) = delete;

  // Waits for the lock; false on an error.
  bool Take(Kind kind) { return held_ = Set(kind, true); }
  // Takes the lock only when nobody holds it in a way that conflicts;
  // false when somebody does (errno EAGAIN) or on an error.
  bool TryTake(Kind kind) { return held_ = Set(kind, false); }
  void Release() {
    if (!held_) return;
    const int saved = errno;
    Set(F_UNLCK, false);
    errno = saved;
    held_ = false;
  }

 private:
  bool Set(short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at_;
    lock.l_len = 1;
    while (fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

  int fd_;
  off_t at_;
  bool held_ = false;
};

// The queue file, created when missing. An existing file is opened without
// O_CREAT, which would hold the directory for every program that opens it.
int OpenQueue(std::string_view queue_name) {
  const std::string path = ResolveDosPath(queue_name);
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT)
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0664);
  return fd;
}

// Everything the queue holds; the caller holds the queue lock.
bool ReadAll(int fd, std::string& bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  bytes.assign(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got,
                      static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return true;
}

bool WriteAt(int fd, std::string_view bytes, off_t at) {
  size_t put = 0;
  while (put < bytes.size()) {
    ssize_t n = pwrite(fd, bytes.data() + put, bytes.size() - put,
                       at + static_cast<off_t>(put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

// Adds the entry after the last whole entry (over a piece of one that a
// failed write left). A write that fails is cut off again, so the queue
// never holds part of an entry.
bool Append(int fd, std::string_view entry) {
  ByteLock lock(fd, kQueueLockAt);
  if (!lock.Take(ByteLock::kAlone)) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  const off_t at = st.st_size - st.st_size % static_cast<off_t>(entry.size());
  if (WriteAt(fd, entry, at)) return true;
  const int saved = errno;
  if (ftruncate(fd, at) != 0) {
  }
  errno = saved;
  return false;
}

// The length of the queue, or -1 when it cannot be had.
off_t QueueLength(int fd) {
  ByteLock lock(fd, kQueueLockAt);
  struct stat st {};
  if (!lock.Take(ByteLock::kShared) || fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

// The whole entries of the queue, in order. Readers share the queue lock:
// a crowd of programs looking for their entries at once look together.
bool ReadEntries(int fd, size_t size, std::vector<std::string>& entries) {
  ByteLock lock(fd, kQueueLockAt);
  std::string bytes;
  if (!lock.Take(ByteLock::kShared) || !ReadAll(fd, bytes)) return false;
  for (size_t at = 0; at + size <= bytes.size(); at += size)
    entries.push_back(bytes.substr(at, size));
  return true;
}

// Takes the first `applied` entries off the queue; those queued after them
// move to its start. A program killed in between leaves some entries twice,
// in their order, which a second application does not change.
void Trim(int fd, size_t applied, size_t size) {
  ByteLock lock(fd, kQueueLockAt);
  std::string bytes;
  if (!lock.Take(ByteLock::kAlone) || !ReadAll(fd, bytes)) return;
  const size_t whole = bytes.size() - bytes.size() % size;
  const size_t from = std::min(applied * size, whole);
  const std::string_view rest =
      std::string_view(bytes).substr(from, whole - from);
  if (!rest.empty() && !WriteAt(fd, rest, 0)) return;
  if (ftruncate(fd, static_cast<off_t>(rest.size())) != 0) {
  }
}

// The file after another program applied this one's entry: it has renamed
// its file into place, and that file or a newer one holds the entry.
QueuedRewrite ReadApplied(std::string_view name) {
  QueuedRewrite out;
  std::optional<std::string> content = ReadWholeFile(name);
  if (!content) {
    out.io = {IoStatus::kFailed, std::string(name) + ": cannot read (" +
                                     std::strerror(errno) + ")"};
    return out;
  }
  out.content = std::move(*content);
  return out;
}

void Flush(std::string_view name) {
  Descriptor fd(open(ResolveDosPath(name).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() >= 0) fsync(fd.get());
}

}  // namespace

QueuedRewrite RewriteFileQueued(
    std::string_view name, std::string_view queue_name, std::string_view entry,
    const std::function<std::string(const std::string& content,
                                    const std::vector<std::string>& entries,
                                    bool last)>& apply,
    Durability durability) {
  QueuedRewrite out;
  std::vector<Descriptor> held_open;
  std::optional<Descriptor> queue;
  // Whether entries came after `entries`, to be applied in this turn.
  const auto MoreQueued = [&](const std::vector<std::string>& entries) {
    return queue && QueueLength(queue->get()) >
                        static_cast<off_t>(entries.size() * entry.size());
  };
  // A later rewrite that fails leaves the file as the last one made it,
  // with this program's entry in.
  auto rewrite = [&](const std::vector<std::string>& entries, bool final) {
    // The file this rewrite replaces is held open until both locks are
    // given up, so that the system frees its space then, not under them.
    held_open.emplace_back(
        open(ResolveDosPath(name).c_str(), O_RDONLY | O_CLOEXEC));
    std::string made;
    IoResult io = RewriteFileLocked(
        name,
        [&](const std::string& content) -> std::optional<std::string> {
          made = apply(content, entries, final || !MoreQueued(entries));
          return made;
        },
        Durability::kRenamed);
    if (!io.ok()) {
      if (!out.rewrote) out.io = std::move(io);
      return false;
    }
    out.io = {};
    out.content = std::move(made);
    out.rewrote = true;
    return true;
  };
  auto alone = [&] {
    rewrite({std::string(entry)}, true);
    if (out.rewrote && durability == Durability::kSynced) Flush(name);
    return std::move(out);
  };
  if (entry.empty()) return alone();

  queue.emplace(OpenQueue(queue_name));
  if (queue->get() < 0 || !Append(queue->get(), entry)) {
    queue.reset();
    return alone();
  }
  // An entry queued and then applied alone as well is applied twice, which
  // changes nothing.
  const auto queued = [&](std::vector<std::string>& entries) {
    entries.clear();
    return ReadEntries(queue->get(), entry.size(), entries);
  };
  const auto mine_in = [&](const std::vector<std::string>& entries) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  };
  std::vector<std::string> entries;
  ByteLock turn(queue->get(), kApplyLockAt);
  if (!turn.TryTake(ByteLock::kAlone)) {
    if (errno != EAGAIN) return alone();
    // Another program is applying the queue. Waiting shared, every program
    // that waits for its turn to end is woken once when it ends, all
    // together, and most find their entry applied.
    if (!turn.Take(ByteLock::kShared) || !queued(entries)) return alone();
    turn.Release();
    if (!mine_in(entries)) return ReadApplied(name);
    // The entry came after the other's last look, or nobody was applying
    // (those holding the lock were looking too): a turn of its own.
    if (!turn.Take(ByteLock::kAlone)) return alone();
  }
  if (!queued(entries)) return alone();
  // A program whose turn came before this one's may have applied it.
  if (!mine_in(entries)) {
    turn.Release();
    return ReadApplied(name);
  }
  // The entries that came while the file was being rewritten go in too,
  // before the others are let look: a crowd arriving at once is served by
  // a few rewrites of one program instead of one rewrite each.
  for (int round = 0; round < kRoundsPerTurn && !entries.empty(); ++round) {
    // Entries left on the queue after a failed rewrite are the next
    // program's to apply.
    if (!rewrite(entries, round + 1 == kRoundsPerTurn)) break;
    Trim(queue->get(), entries.size(), entry.size());
    if (!queued(entries)) break;
  }
  turn.Release();
  held_open.clear();
  if (out.rewrote && durability == Durability::kSynced) Flush(name);
  return out;
}

}  // namespace morv::platform
