// Whether a game directory lies on a network file system, and for the ones
// we know, whether it is mounted so that nodes on several machines see each
// other's locks and writes at once. The parsers are pure; CheckNetworkFs
// reads statfs, the mount table and the GlusterFS client's state.
#ifndef MORV_PLATFORM_NETWORK_FS_H_
#define MORV_PLATFORM_NETWORK_FS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morv::platform {

enum class FsKind { kLocal, kGlusterFs, kOtherFuse, kNfs, kCifs };

// The kind for a statfs f_type and the mount table's type field of the
// mount that holds the directory.
FsKind KindOf(int64_t statfs_type, std::string_view mount_type);

// One line of a mount table (/proc/self/mounts): source, mount point, type
// and options, with the table's octal escapes ("\040" for a blank) decoded.
struct MountEntry {
  std::string source;
  std::string mount_point;
  std::string type;
  std::string options;
};
std::optional<MountEntry> ParseMountLine(std::string_view line);

// The mount that holds `path` (absolute, without symbolic links) in a whole
// mount table: the longest mount point that is `path` or a folder above
// it, the last such line when one mount covers another.
std::optional<MountEntry> FindMount(std::string_view table,
                                    std::string_view path);

// The arguments of a /proc/PID/cmdline: NUL-terminated strings.
std::vector<std::string> SplitCommandLine(std::string_view bytes);

// The mount point that a GlusterFS client process serves (its argument
// that is no option, after the program), "" for any other process.
std::string GlusterClientMountPoint(const std::vector<std::string>& args);

// The mount options a GlusterFS client's arguments lack, spelled as a sysop
// adds them: "direct-io-mode=enable", "attribute-timeout=0",
// "entry-timeout=0", "negative-timeout=0". A setting not given on the
// command line has the client's default.
std::vector<std::string> MissingGlusterMountOptions(
    const std::vector<std::string>& args);

// The volume options left on in a client's graph (the volfile it runs, as
// its mount's .meta/graphs/active/volfile shows it), spelled as a sysop
// turns them off: "performance.write-behind", "performance.quick-read",
// "performance.open-behind", "performance.stat-prefetch".
std::vector<std::string> GlusterCachesOn(std::string_view volfile);

// The settings of a client's graph that keep a node waiting on the nodes of
// other machines and make nothing safer, spelled as a sysop sets them:
// "cluster.post-op-delay-secs 0" when a replicated volume keeps a file's
// replication lock a second after each write (its default, unless the
// volume's eager-lock is off), so that a node on another machine that
// writes the same file next waits that second.
std::vector<std::string> GlusterSlowSettings(std::string_view volfile);

// The NFS settings an options field of the mount table lacks:
// "local_lock=none" (locks through the server), "lookupcache=none" and
// "actimeo=0" (noac does as well).
std::vector<std::string> MissingNfsOptions(std::string_view options);

// The SMB/CIFS settings an options field lacks: the unix or posix
// extensions, byte-range locks sent to the server, no mandatory locks.
std::vector<std::string> MissingCifsOptions(std::string_view options);

// What the checks found for one directory.
struct NetworkFsFindings {
  FsKind kind = FsKind::kLocal;
  std::string type;                  // the mount table's type, "fuse.glusterfs"
  std::string mount_point;           // "" when unknown
  std::vector<std::string> missing;  // settings to add, as above
  std::vector<std::string> unread;   // what could not be examined
  std::vector<std::string> slow;     // settings that only cost time
};

// A short warning for the sysop, "" when the directory is on a local disk
// or on a network file system mounted with every setting it needs and none
// that makes it slow.
std::string NetworkFsWarning(const NetworkFsFindings& findings);

// Examines `dir` on this machine.
NetworkFsFindings ExamineNetworkFs(const std::string& dir);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_NETWORK_FS_H_
