// morv.lck: one lock per player slot, held by the node that plays the slot
// for the whole visit, so that one player never plays on two nodes at once.
// The system frees a lock at any end of its program, a kill included.
#ifndef MORV_RECORDS_SLOT_LOCKS_H_
#define MORV_RECORDS_SLOT_LOCKS_H_

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/slot_lock.h"
#include "records/game_dir.h"

namespace morv::records {

inline constexpr char kSlotLockFile[] = "morv.lck";

enum class SlotClaim { kHeld, kInUse, kFailed };

struct SlotPlayer {
  pid_t pid = 0;
  int node = 0;
};

class SlotLocks {
 public:
  explicit SlotLocks(const GameDir& dir);

  // Takes slot `slot`'s lock for this program, leaving `node` for the
  // sysop to read: kHeld until Release or the program's end, kInUse when
  // another program plays the slot, kFailed with a message naming the file.
  SlotClaim Hold(int slot, int node, std::string* err);
  void Release(int slot);
  // Makes morv.lck when it is missing, as a new game's set-up does so that
  // a node's first claim finds it; false with a message naming the file.
  bool Make(std::string* err);

  // Who plays slot `slot` now, nullopt when nobody does.
  std::optional<SlotPlayer> PlayingNow(int slot);
  // The slot that process `pid` plays, with its node; nullopt when none.
  std::optional<SlotPlayer> SlotOfProcess(pid_t pid, int* slot);

 private:
  std::unique_ptr<platform::ByteLockFile> file_;
};

}  // namespace morv::records

#endif  // MORV_RECORDS_SLOT_LOCKS_H_
