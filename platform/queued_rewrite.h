// A file rewritten whole by many programs at once, each bringing one change
// of a fixed size (an entry): the entries wait in a queue file beside it,
// and one program rewrites the file once for every entry waiting, so a
// crowd of programs makes a few rewrites instead of one each.
#ifndef MORV_PLATFORM_QUEUED_REWRITE_H_
#define MORV_PLATFORM_QUEUED_REWRITE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

namespace morv::platform {

struct QueuedRewrite {
  IoResult io;           // ok when the file holds the entry
  std::string content;   // the file with the entry in, when io is ok
  bool rewrote = false;  // this program rewrote the file (`apply` ran)
};

// Slots of the queue file: 1 to this.
inline constexpr int kQueueSlots = 255;

// Puts `entry` into the file `name`. The queue file `queue_name` is a row
// of slots of the entry's size, slot n at (n - 1) * size, each holding an
// entry waiting or zero bytes; `slot` is this program's own (no two
// programs use one slot at once). A program that finds nobody applying the
// queue takes the apply lock at once and rewrites the file, as
// RewriteFileLocked does (under the file's own lock, so a program that
// rewrites the file without the queue still takes turns with this one),
// with its entry and every entry waiting, and empties those slots after
// the rename. Any other puts its entry in its slot, which waits for nobody
// else who queues, and waits for the turn under way to end, as every
// program waiting does, all woken together; it then finds its slot
// emptied, since the other applied the entry, and only reads the file, or
// takes a turn of its own. An entry that could not be put in waits in its
// slot for the next program.
//
// `apply` gets the file's content and the entries waiting, in slot order,
// this program's among them, and returns the new content; it runs under
// the file's lock, so it may replace other files that must agree with it.
// Entries that come while the file is being rewritten are applied by the
// same program in a further rewrite, a few times at most, before the others
// are let look; `last` is false when such a rewrite is sure to follow, and
// what only needs to agree with the last rewrite may wait for that one. An
// entry applied twice must change nothing more than applied once: a
// program killed between its rename and the emptying of the slots leaves
// its entries to be applied again by the next.
//
// The queue file is never renamed or removed, so programs waiting for its
// locks wait on one file. When the queue cannot be used (or `slot` is not
// from 1 to kQueueSlots) the file is rewritten with this program's entry
// alone. With kSynced the program that rewrote flushes the file to disk
// after giving up both locks.
QueuedRewrite RewriteFileQueued(
    std::string_view name, std::string_view queue_name, int slot,
    std::string_view entry,
    const std::function<std::string(const std::string& content,
                                    const std::vector<std::string>& entries,
                                    bool last)>& apply,
    Durability durability = Durability::kSynced);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_QUEUED_REWRITE_H_
