// Locks on single bytes of a small file of the program's own: byte n stands
// for thing n (a player's slot). A lock is an fcntl record lock, which the
// system drops with its process at any end, a kill included, so no lock
// outlives the program that took it and no sysop ever clears one by hand.
// Beside the bytes the holder leaves its node number, so that a program
// asking who holds a byte can name the node as well as the process.
//
// fcntl locks belong to the process: any close of the file within it drops
// them all. The file is therefore opened once, by this object, and kept
// open for its life; nothing else in the program may open it.
#ifndef MORV_PLATFORM_SLOT_LOCK_H_
#define MORV_PLATFORM_SLOT_LOCK_H_

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/dos_file.h"

namespace morv::platform {

class ByteLockFile {
 public:
  // `path` is resolved as a DOS name when the file is first used; the
  // first lock creates it when missing, a question never does. Messages
  // name the file as `name`. A file that was first opened for a question
  // serves questions only: a program either locks or asks.
  ByteLockFile(std::string path, std::string name);
  ~ByteLockFile();
  ByteLockFile(const ByteLockFile&) = delete;
  ByteLockFile& operator=(const ByteLockFile&) = delete;

  // Makes the file when it is missing; a file there keeps its locks and
  // bytes.
  IoResult Make() { return Open(true); }

  // Highest byte number the file serves.
  static constexpr int kMaxNumber = 255;

  // Takes the lock on byte `number` without waiting and leaves `node`
  // beside it. kOk when it is held now (also when this object held it
  // already), kExists when another process holds it, kFailed when the file
  // cannot be used.
  IoResult TryLock(int number, int node);
  // Lets go of byte `number`; nothing when it was not held.
  void Unlock(int number);

  struct Holder {
    pid_t pid = 0;
    int node = 0;  // as the holder left it; 0 when it left none
  };
  // The process that holds byte `number`, nullopt when none does (this
  // process's own locks are not seen). A file that cannot be opened holds
  // no lock; its failure goes to `error` when given (a missing file is no
  // failure).
  std::optional<Holder> HolderOf(int number, IoResult* error = nullptr);

 private:
  IoResult Open(bool create);

  std::string path_;
  std::string name_;
  int fd_ = -1;
  bool writable_ = false;
};

// The process holding any lock that conflicts with a write lock on
// `length` bytes from `start` of the file `name`; nullopt when the bytes
// are free or the file cannot be examined. The file is opened and closed
// for the question, which drops every lock this process holds on it: ask
// only while holding none.
std::optional<pid_t> RangeLockHolder(std::string_view name, off_t start,
                                     off_t length);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_SLOT_LOCK_H_
