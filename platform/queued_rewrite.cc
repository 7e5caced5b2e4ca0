// The queue beside a file that many programs rewrite at once, and the one
// rewrite that applies what waits in it.
#include "platform/queued_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace morv::platform {
namespace {

// The apply lock is a single byte of the queue file far past its slots.
// Its locks, like those on the slots, are locks of the open file
// description: each belongs to its descriptor alone (two users inside one
// program keep apart as two programs do) and goes with it at any end of
// the program, a kill included.
constexpr off_t kApplyLockAt = 0x7ffffff0;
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
  // Closes the file now.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class RangeLock {
 public:
  enum Kind : short { kShared = F_RDLCK, kAlone = F_WRLCK };
  RangeLock(int fd, off_t start, off_t length)
      : fd_(fd), start_(start), length_(length) {}
  ~RangeLock() { Release(); }
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;

  // Waits for the lock; false on an error.
  bool Take(Kind kind) { return held_ = Set(kind, true); }
  // Takes the lock only when nobody holds it in a way that conflicts;
  // false when somebody does (errno EAGAIN or EACCES) or on an error.
  bool TryTake(Kind kind) { return held_ = Set(kind, false); }
  // The lock goes with the descriptor when it is closed: nothing to give
  // back then.
  void GoesWithClose() { held_ = false; }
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
    lock.l_start = start_;
    lock.l_len = length_;
    while (fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

  int fd_;
  off_t start_, length_;
  bool held_ = false;
};

// The queue file, created when missing. An existing file is opened without
// O_CREAT, which would hold the directory for every program that opens it.
int OpenQueue(std::string_view queue_name) {
  int fd = OpenDos(queue_name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT)
    fd = open(ResolveDosPath(queue_name).c_str(),
              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0664);
  return fd;
}

// Every slot the queue file holds, `size` bytes each, with one read: the
// file is never longer than its slots, and a read that comes short has met
// its end (slots past it are empty).
bool ReadAll(int fd, size_t size, std::string& bytes) {
  bytes.assign(size * kQueueSlots, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const size_t asked = bytes.size() - got;
    ssize_t n = pread(fd, bytes.data() + got, asked, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    got += static_cast<size_t>(n);
    if (n == 0 || static_cast<size_t>(n) < asked) break;
  }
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

bool IsEmpty(std::string_view slot) {
  return std::all_of(slot.begin(), slot.end(), [](char c) { return c == 0; });
}

// Every slot as the queue holds it now (a slot past its end is empty).
// Shared with other readers; a program putting an entry in its slot is
// waited for.
std::optional<std::vector<std::string>> ReadSlots(int fd, size_t size) {
  const off_t span = static_cast<off_t>(size) * kQueueSlots;
  RangeLock lock(fd, 0, span);
  std::string bytes;
  if (!lock.Take(RangeLock::kShared) || !ReadAll(fd, size, bytes)) return {};
  std::vector<std::string> slots;
  for (size_t at = 0; at < bytes.size(); at += size)
    slots.push_back(bytes.substr(at, size));
  return slots;
}

// The slots as a look without the lock sees them: only a guide to whether
// any entry waits, since a slot being filled may be seen half written (or
// still empty).
std::vector<std::string> GlanceAtSlots(int fd, size_t size) {
  std::string bytes;
  if (!ReadAll(fd, size, bytes)) bytes.assign(size * kQueueSlots, '\0');
  std::vector<std::string> slots;
  for (size_t at = 0; at < bytes.size(); at += size)
    slots.push_back(bytes.substr(at, size));
  return slots;
}

// Puts the entry in its slot, under the slot's own lock, for which only a
// program emptying slots may be waited for. A write that fails leaves the
// slot empty again, as far as the file lets.
bool PutInSlot(int fd, off_t at, std::string_view entry) {
  RangeLock lock(fd, at, static_cast<off_t>(entry.size()));
  if (!lock.Take(RangeLock::kAlone)) return false;
  if (WriteAt(fd, entry, at)) return true;
  const int saved = errno;
  WriteAt(fd, std::string(entry.size(), '\0'), at);
  errno = saved;
  return false;
}

// Empties the slots that still hold what was applied from them; a slot its
// program has filled again since keeps the new entry.
void EmptySlots(int fd, size_t size,
                const std::map<size_t, std::string>& applied) {
  RangeLock lock(fd, 0, static_cast<off_t>(size) * kQueueSlots);
  std::string bytes;
  if (!lock.Take(RangeLock::kAlone) || !ReadAll(fd, size, bytes)) return;
  bool changed = false;
  for (const auto& [index, entry] : applied) {
    const size_t at = index * size;
    if (at + size <= bytes.size() && bytes.compare(at, size, entry) == 0) {
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), size, '\0');
      changed = true;
    }
  }
  if (changed) WriteAt(fd, bytes, 0);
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

}  // namespace

QueuedRewrite RewriteFileQueued(
    std::string_view name, std::string_view queue_name, int slot,
    std::string_view entry,
    const std::function<std::string(const std::string& content,
                                    const std::vector<std::string>& entries,
                                    bool last)>& apply,
    Durability durability) {
  QueuedRewrite out;
  std::vector<Descriptor> held_open;
  // A later rewrite that fails leaves the file as the last one made it,
  // with this program's entry in.
  auto rewrite = [&](const std::vector<std::string>& entries,
                     const std::function<bool()>& last) {
    // The file this rewrite replaces is held open until both locks are
    // given up, so that the system frees its space then, not under them;
    // the new one too, to be flushed then through its own descriptor.
    std::string made;
    std::vector<int> kept;
    IoResult io = RewriteFileLocked(
        name,
        [&](const std::string& content) -> std::optional<std::string> {
          made = apply(content, entries, last());
          return made;
        },
        Durability::kRenamed, &kept);
    for (int fd : kept) held_open.emplace_back(fd);
    if (!io.ok()) {
      if (!out.rewrote) out.io = std::move(io);
      return false;
    }
    out.io = {};
    out.content = std::move(made);
    out.rewrote = true;
    return true;
  };
  // The last file made is flushed once both locks are given up.
  auto finish = [&] {
    if (out.rewrote && durability == Durability::kSynced && !held_open.empty())
      fsync(held_open.back().get());
    held_open.clear();
  };
  auto alone = [&] {
    rewrite({std::string(entry)}, [] { return true; });
    finish();
    return std::move(out);
  };
  if (entry.empty() || slot < 1 || slot > kQueueSlots) return alone();
  const size_t size = entry.size();
  const off_t at = static_cast<off_t>(size) * (slot - 1);
  Descriptor queue(OpenQueue(queue_name));
  if (queue.get() < 0) return alone();
  // Read while this program holds the apply lock either way: nobody else
  // empties slots then, and nobody else fills this one.
  const auto waiting = [&]() -> std::optional<bool> {
    std::string mine(size, '\0');
    if (pread(queue.get(), mine.data(), size, at) != static_cast<ssize_t>(size))
      return {};
    return mine == entry;
  };
  // A program that finds nobody applying has its turn at once and keeps its
  // entry to itself; the others put theirs in their slots for it.
  RangeLock turn(queue.get(), kApplyLockAt, 1);
  bool in_slot = false;
  if (!turn.TryTake(RangeLock::kAlone)) {
    if (errno != EAGAIN && errno != EACCES) return alone();
    // An entry put in its slot and then applied alone as well is applied
    // twice, which changes nothing.
    if (!PutInSlot(queue.get(), at, entry)) return alone();
    in_slot = true;
    // Another program is applying the queue. Waiting shared, every program
    // that waits for its turn to end is woken once when it ends, all
    // together, and most find their entry applied.
    if (!turn.Take(RangeLock::kShared)) return alone();
    std::optional<bool> still = waiting();
    turn.Release();
    if (!still) return alone();
    if (!*still) return ReadApplied(name);
    // The entry came after the other's last look, or nobody was applying
    // (those holding the lock were looking too): a turn of its own.
    if (!turn.Take(RangeLock::kAlone)) return alone();
    // A program whose turn came before this one's may have applied it.
    still = waiting();
    if (!still) return alone();
    if (!*still) {
      turn.Release();
      return ReadApplied(name);
    }
  }

  // The entries that come while the file is being rewritten go in too,
  // before the others are let look: a crowd arriving at once is served by
  // a few rewrites of one program instead of one rewrite each. The slots
  // are emptied once, at the end of the turn; entries of a turn cut short
  // by a kill are applied again.
  const size_t own = static_cast<size_t>(slot - 1);
  std::map<size_t, std::string> applied;   // by slot index, this turn
  std::map<size_t, std::string> to_empty;  // as the slots held them
  const auto fresh_in = [&](const std::vector<std::string>& slots) {
    std::vector<size_t> fresh;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (IsEmpty(slots[i])) continue;
      auto it = applied.find(i);
      if (it == applied.end() || it->second != slots[i]) fresh.push_back(i);
    }
    return fresh;
  };
  bool read_ok = true;
  // A program that had its turn at once puts its own entry in first,
  // without a look at the queue, and its first rewrite is told it is the
  // last: the look after it finds whatever waits, which goes in with a
  // further rewrite. A program alone looks at the queue once.
  const bool own_first = !in_slot;
  bool own_seen = false;
  for (int round = 0; round < kRoundsPerTurn; ++round) {
    std::vector<std::string> slots;
    if (round == 0 && own_first) {
      slots.assign(kQueueSlots, std::string(size, '\0'));
    } else {
      slots = GlanceAtSlots(queue.get(), size);
      // Its own slot may hold an older entry of its own, left by a kill:
      // the new one takes its place. Nobody else writes the slot, so the
      // look without the lock sees it whole.
      if (!in_slot && !own_seen && !IsEmpty(slots[own]))
        to_empty[own] = slots[own];
      own_seen = true;
    }
    // Entries seen waiting are read again under the lock, whole.
    if (!fresh_in(slots).empty()) {
      std::optional<std::vector<std::string>> locked =
          ReadSlots(queue.get(), size);
      if (!locked) {
        read_ok = false;
        break;
      }
      slots = std::move(*locked);
    }
    if (!in_slot) slots[own] = std::string(entry);
    const std::vector<size_t> fresh = fresh_in(slots);
    if (fresh.empty()) break;
    std::vector<std::string> entries;
    for (size_t i : fresh) entries.push_back(slots[i]);
    const bool final = round + 1 == kRoundsPerTurn;
    // Entries left in their slots after a failed rewrite are the next
    // program's to apply.
    if (!rewrite(entries, [&] {
          if (final || (round == 0 && own_first)) return true;
          std::vector<std::string> now = GlanceAtSlots(queue.get(), size);
          for (size_t i : fresh) now[i].assign(size, '\0');
          if (!in_slot) now[own].assign(size, '\0');
          return fresh_in(now).empty();
        }))
      break;
    for (size_t i : fresh) {
      applied[i] = slots[i];
      if (in_slot || i != own) to_empty[i] = slots[i];
    }
  }
  if (!to_empty.empty()) EmptySlots(queue.get(), size, to_empty);
  // An entry that did not go in waits in its slot for the next program.
  if (!out.rewrote && !in_slot) PutInSlot(queue.get(), at, entry);
  // The slots could not be read: the entry goes in alone.
  if (!out.rewrote && out.io.ok() && !read_ok) return alone();
  // Closing the queue gives the turn back with it.
  turn.GoesWithClose();
  queue.Close();
  finish();
  return out;
}

}  // namespace morv::platform
