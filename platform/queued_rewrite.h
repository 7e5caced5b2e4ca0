// A file rewritten whole by many programs at once, each bringing one change
// of a fixed size (an entry): the entries wait in a queue file beside it,
// and one program rewrites the file once for every entry queued so far,
// so a crowd of programs makes a few rewrites instead of one each.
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

// Puts `entry` into the file `name`. The entry is first added to the end of
// the queue file `queue_name` (under a short lock of its own); the program
// then waits its turn for the apply lock, which programs take one after the
// other. Holding it, the program finds its entry either gone from the queue,
// since the program before it applied it, and then only reads the file; or
// still there, and then rewrites the file once, as RewriteFileLocked does
// (under the file's own lock, so a program that rewrites the file without
// the queue still takes turns with this one), with every entry queued, and
// takes those entries off the queue after the rename.
//
// `apply` gets the file's content and the queued entries in the order they
// came, this program's among them, and returns the new content; it runs
// under the file's lock, so it may replace other files that must agree
// with it. Entries that come while the file is being rewritten are applied
// by the same program in a further rewrite, a few times at most, before the
// others are let look; `last` is false when such a rewrite is sure to
// follow, and what only needs to agree with the last rewrite may wait for
// that one. An entry applied twice must change nothing more than applied
// once: a program killed between its rename and the queue's trimming leaves
// its entries to be applied again by the next. The queue holds the entries
// whole, one after another, and nothing else.
//
// The queue file is never renamed or removed, so programs waiting for its
// locks wait on one file, each woken in turn. When the queue cannot be used
// the file is rewritten with this program's entry alone. With kSynced the
// program that rewrote flushes the file to disk after giving up both locks.
QueuedRewrite RewriteFileQueued(
    std::string_view name, std::string_view queue_name, std::string_view entry,
    const std::function<std::string(const std::string& content,
                                    const std::vector<std::string>& entries,
                                    bool last)>& apply,
    Durability durability = Durability::kSynced);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_QUEUED_REWRITE_H_
