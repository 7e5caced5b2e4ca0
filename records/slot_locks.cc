// The player slots' locks in morv.lck.
#include "records/slot_locks.h"

#include "common/player_record.h"

namespace morv::records {

SlotLocks::SlotLocks(const GameDir& dir)
    : file_(std::make_unique<platform::ByteLockFile>(dir.PathOf(kSlotLockFile),
                                                     kSlotLockFile)) {}

SlotClaim SlotLocks::Hold(int slot, int node, std::string* err) {
  const platform::IoResult result = file_->TryLock(slot, node);
  if (result.ok()) return SlotClaim::kHeld;
  if (result.status == platform::IoStatus::kExists) return SlotClaim::kInUse;
  *err = result.message;
  return SlotClaim::kFailed;
}

void SlotLocks::Release(int slot) { file_->Unlock(slot); }

bool SlotLocks::Make(std::string* err) {
  const platform::IoResult made = file_->Make();
  if (!made.ok()) *err = made.message;
  return made.ok();
}

std::optional<SlotPlayer> SlotLocks::PlayingNow(int slot) {
  const auto holder = file_->HolderOf(slot);
  if (!holder) return std::nullopt;
  return SlotPlayer{holder->pid, holder->node};
}

std::optional<SlotPlayer> SlotLocks::SlotOfProcess(pid_t pid, int* slot) {
  for (int n = 1; n <= kPlayerCount; ++n) {
    const auto holder = file_->HolderOf(n);
    if (holder && holder->pid == pid) {
      if (slot != nullptr) *slot = n;
      return SlotPlayer{holder->pid, holder->node};
    }
  }
  return std::nullopt;
}

}  // namespace morv::records
