// Network file systems under a game directory, told apart and checked.
#include "platform/network_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace morv::platform {
namespace {

// statfs f_type values (linux/magic.h).
constexpr int64_t kFuseMagic = 0x65735546;
constexpr int64_t kNfsMagic = 0x6969;
// This value has the top bit of 32 set and would be negative as a signed 32-bit number. The
// constants are therefore 64 bits wide, and ExamineNetworkFs masks f_type to its low 32 bits
// before comparing.
constexpr int64_t kCifsMagic = 0xFF534D42;
constexpr int64_t kSmb2Magic = 0xFE534D42;
constexpr int64_t kSmbMagic = 0x517B;

// All FUSE file systems share one statfs magic, so only this type name in the mount table tells
// GlusterFS from the rest.
constexpr char kGlusterFuseType[] = "fuse.glusterfs";

// The glusterfs options that take their value as the next argument when it
// is not joined with "=": the argument after one of them is no mount point.
constexpr std::string_view kGlusterValueOptions[] = {"-s",
                                                     "-f",
                                                     "-l",
                                                     "-L",
                                                     "-p",
                                                     "-S",
                                                     "--volfile-server",
                                                     "--volfile",
                                                     "--log-file",
                                                     "--log-level",
                                                     "--pid-file",
                                                     "--socket-file",
                                                     "--volfile-id",
                                                     "--process-name",
                                                     "--xlator-option",
                                                     "--volume-name",
                                                     "--subdir-mount",
                                                     "--client-pid",
                                                     "--dump-fuse",
                                                     "--attribute-timeout",
                                                     "--entry-timeout",
                                                     "--negative-timeout"};

// The client caches that hold back or serve from memory what another
// machine must see at once: their translator type, their volume option.
struct Cache {
  // Compared with the word after "type" in the volume file, while `option` is what gets reported.
  // Both are stored because one cannot be derived from the other: performance/md-cache is switched
  // by performance.stat-prefetch.
  std::string_view type;
  std::string_view option;
};
constexpr Cache kCaches[] = {
    {"performance/write-behind", "performance.write-behind"},
    {"performance/quick-read", "performance.quick-read"},
    {"performance/open-behind", "performance.open-behind"},
    {"performance/md-cache", "performance.stat-prefetch"},
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "\040" and the like, as the mount table writes blanks, tabs, newlines
// and backslashes in its fields.
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Needs a backslash and three octal digits, the first at most 3 so that the value fits a byte.
    // "\040" gives 0*64 + 4*8 + 0 = 32, a blank. Anything else, such as a backslash near the end
    // of the field, is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
        field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
        field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 +
                               (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      // Moves to the last digit; the loop's own step then goes past it.
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// A comma-separated options field as name -> value ("" for a flag).
std::map<std::string, std::string> OptionMap(std::string_view options) {
  std::map<std::string, std::string> map;
  size_t start = 0;
  // The comparison includes the end so that an empty item after a last comma is still visited and
  // skipped; `start` then becomes size + 1 and the loop ends. An empty text passes once and gives
  // an empty map.
  while (start <= options.size()) {
    size_t end = options.find(',', start);
    if (end == std::string_view::npos) end = options.size();
    std::string_view item = options.substr(start, end - start);
    if (!item.empty()) {
      // Splits at the first "=" only, so a value may contain more of them. When a name comes
      // twice, the later value replaces the earlier.
      size_t eq = item.find('=');
      if (eq == std::string_view::npos)
        map[std::string(item)] = "";
      else
        map[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
    }
    start = end + 1;
  }
  return map;
}

bool IsZero(const std::string& value) {
  // Without this check an empty value would count as zero, since strtod returns 0 for it and
  // leaves `end` on the terminator.
  if (value.empty()) return false;
  char* end = nullptr;
  double number = std::strtod(value.c_str(), &end);
  // The whole text must be a number: "0" and "0.0" pass, while "0s" leaves `end` on the "s" and
  // "none" is not consumed at all, so both fail.
  return *end == '\0' && number == 0;
}

// Any word outside this list, the empty one and "auto" included, counts as off.
bool IsOn(const std::string& value) {
  std::string v = Lower(value);
  return v == "on" || v == "enable" || v == "yes" || v == "true" || v == "1";
}

// "/usr/sbin/glusterfs" gives "glusterfs"; a name without a slash comes back whole.
std::string Basename(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path with the slashes at its end dropped ("/" stays).
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Files of /proc report no length, so the file is read until its end.
bool ReadSmallFile(const std::string& path, std::string* bytes,
                   std::string* why) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = path + ": " + std::strerror(errno);
    return false;
  }
  // Emptied only once the file is open, so a failed open leaves the caller's string alone, while a
  // failed read may leave part of the file in it.
  bytes->clear();
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    // A signal that interrupts the read before any data came is no failure, so the read is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = path + ": " + std::strerror(errno);
      // Closed only after the message was built, because close may change errno.
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

// A newline is not in the list, as the callers cut their text into lines first. The carriage
// return is, so a line ending in CR LF does not leave one stuck to its last word.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The first `count` blank-separated words of `line`; fewer when it has
// fewer.
std::vector<std::string_view> LeadingWords(std::string_view line,
                                           size_t count) {
  // The words are views into `line` and stay valid only as long as the text behind it.
  std::vector<std::string_view> words;
  size_t at = 0;
  while (words.size() < count) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    // Only blanks were left, so no empty word is added.
    if (at == line.size()) break;
    size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// One item stands alone, two give "a and b", three give "a, b and c". An empty list gives an empty
// text, so NetworkFsWarning asks for emptiness before it calls this.
std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// The arguments of the GlusterFS client serving `mount_point`, found among
// this machine's processes; false when none is.
bool FindGlusterClient(const std::string& mount_point,
                       std::vector<std::string>* args) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(proc)) {
    // Process directories are named by their number, which has no leading zero; the other entries
    // of /proc are passed over.
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    std::string bytes, why;
    // A process may end between the listing and this read, so a file that cannot be read means
    // only that this one is skipped, and its reason is dropped.
    if (!ReadSmallFile(std::string("/proc/") + entry->d_name + "/cmdline",
                       &bytes, &why))
      continue;
    std::vector<std::string> candidate = SplitCommandLine(bytes);
    // The argument must come without slashes at its end, as only the candidate's side is trimmed
    // here. Processes that are no GlusterFS client give an empty mount point, which cannot match a
    // path from the mount table.
    if (WithoutTrailingSlash(GlusterClientMountPoint(candidate)) ==
        mount_point) {
      *args = std::move(candidate);
      found = true;
      // Leaves the loop and not the function, so that the directory is still closed.
      break;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace

// The magic from statfs decides where it is one of the known ones; the type from the mount table
// matters only for FUSE and when the magic settles nothing. A magic of 0 with an empty type comes
// out as local.
FsKind KindOf(int64_t statfs_type, std::string_view mount_type) {
  switch (statfs_type) {
    case kFuseMagic:
      return mount_type == kGlusterFuseType ? FsKind::kGlusterFs
                                            : FsKind::kOtherFuse;
    case kNfsMagic:
      return FsKind::kNfs;
    case kCifsMagic:
    case kSmb2Magic:
    case kSmbMagic:
      return FsKind::kCifs;
  }
  // A statfs that failed or a magic we do not know: the table may tell.
  if (mount_type == kGlusterFuseType) return FsKind::kGlusterFs;
  if (mount_type == "nfs" || mount_type == "nfs4") return FsKind::kNfs;
  if (mount_type == "cifs" || mount_type == "smb3") return FsKind::kCifs;
  return FsKind::kLocal;
}

// Takes the first four fields of a mount table line (source, mount point, type, options) and
// ignores the rest. A line with fewer, such as a blank one, gives nothing.
std::optional<MountEntry> ParseMountLine(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size() && fields.size() < 4) {
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
      ++start;
    size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end;
  }
  if (fields.size() < 4) return std::nullopt;
  // Unescaped only after the split: a mount point with a blank in it is written with "\040", and
  // turning that back earlier would cut the field in two.
  return MountEntry{Unescape(fields[0]), Unescape(fields[1]),
                    Unescape(fields[2]), Unescape(fields[3])};
}

// Finds the mount that holds `path`, the one with the longest matching mount point. The path has
// to be absolute and free of symbolic links, since it is compared as text.
std::optional<MountEntry> FindMount(std::string_view table,
                                    std::string_view path) {
  std::optional<MountEntry> best;
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    std::optional<MountEntry> entry =
        ParseMountLine(table.substr(start, end - start));
    // Advanced before the `continue` below, or a line that cannot be parsed would be read again
    // without end.
    start = end + 1;
    if (!entry) continue;
    const std::string point = WithoutTrailingSlash(entry->mount_point);
    // The match must end at a component: "/mnt/game" holds "/mnt/game" and "/mnt/game/data" but
    // not "/mnt/games". The root needs its own test because the character after its slash is
    // already part of a name.
    bool holds = point == "/" ||
                 (path.substr(0, point.size()) == point &&
                  (path.size() == point.size() || path[point.size()] == '/'));
    // With equal lengths the later line wins, because a file system mounted later on the same
    // point covers the earlier one.
    if (holds && (!best || point.size() >=
                               WithoutTrailingSlash(best->mount_point).size()))
      best = entry;
  }
  return best;
}

// /proc ends each argument with a zero byte, so "a\0b\0" gives two arguments and no empty third.
// Two zero bytes in a row do keep an empty argument between them.
std::vector<std::string> SplitCommandLine(std::string_view bytes) {
  std::vector<std::string> args;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) end = bytes.size();
    args.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// Expects the mount point as the last argument and an absolute path; an empty result means the
// process is no client with a mount.
std::string GlusterClientMountPoint(const std::vector<std::string>& args) {
  if (args.size() < 2 || Basename(args[0]) != "glusterfs") return "";
  const std::string& last = args.back();
  if (last.empty() || last[0] != '/') return "";
  // The last path may belong to an option instead: in "glusterfs -l /var/log/g.log" it is the log
  // file, so nothing is returned. Values joined with "=" need no such check, as those arguments
  // begin with a dash.
  const std::string& before = args[args.size() - 2];
  for (std::string_view option : kGlusterValueOptions)
    if (before == option) return "";
  return last;
}

// Starts from the defaults, lays the command line over them and lists what still differs from the
// wanted values. A client started with none of these options gets direct-io-mode=enable,
// attribute-timeout=0 and entry-timeout=0 listed, but not negative-timeout, whose default is
// already 0.
std::vector<std::string> MissingGlusterMountOptions(
    const std::vector<std::string>& args) {
  // The client's defaults: its caches of attributes and names last a
  // second, and direct I/O is left to the kernel.
  std::map<std::string, std::string> value = {{"direct-io-mode", "auto"},
                                              {"attribute-timeout", "1"},
                                              {"entry-timeout", "1"},
                                              {"negative-timeout", "0"}};
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) continue;
    size_t eq = arg.find('=');
    // For "--entry-timeout=0" the "=" is at 15, so 13 characters from position 2 give
    // "entry-timeout". Without "=" everything after the dashes is the name.
    std::string name =
        arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    if (value.count(name) == 0) continue;
    // The value may be joined with "=" or be the next argument, which is then consumed.
    // direct-io-mode does not take the next argument, so a mount point following the bare flag is
    // not mistaken for its value. A repeated option keeps its last value.
    if (eq != std::string::npos)
      value[name] = arg.substr(eq + 1);
    else if (name == "direct-io-mode")
      value[name] = "on";  // a bare flag turns it on
    else if (i + 1 < args.size())
      value[name] = args[++i];
  }
  std::vector<std::string> missing;
  if (!IsOn(value["direct-io-mode"]))
    missing.push_back("direct-io-mode=enable");
  for (const char* name :
       {"attribute-timeout", "entry-timeout", "negative-timeout"})
    if (!IsZero(value[name])) missing.push_back(std::string(name) + "=0");
  return missing;
}

// A cache counts as on when its translator stands in the volume graph; the options inside that
// volume are not looked at. Results follow the order of the volume file.
std::vector<std::string> GlusterCachesOn(std::string_view volfile) {
  std::vector<std::string> on;
  size_t start = 0;
  while (start < volfile.size()) {
    size_t end = volfile.find('\n', start);
    if (end == std::string_view::npos) end = volfile.size();
    std::vector<std::string_view> words =
        LeadingWords(volfile.substr(start, end - start), 2);
    start = end + 1;
    if (words.size() < 2 || words[0] != "type") continue;
    std::string_view type = words[1];
    for (const Cache& cache : kCaches) {
      if (type != cache.type) continue;
      std::string option(cache.option);
      bool listed = false;
      // The same translator type can occur in several volumes, but its option is to be named once.
      for (const std::string& o : on) listed = listed || o == option;
      if (!listed) on.push_back(option);
    }
  }
  return on;
}

// Reports a setting when at least one replicate volume has both the eager lock and the delayed
// post-op in force. Both are assumed on unless the volume says otherwise, so a replicate volume
// that names neither counts as slow, and one with "option post-op-delay-secs 0" does not.
std::vector<std::string> GlusterSlowSettings(std::string_view volfile) {
  // Each volume of the graph runs from its "volume" line to "end-volume";
  // only the replicate translators' options count.
  bool replicate = false, eager_lock = true, delayed = true, slow = false;
  // Judges the volume just read, then restores the defaults so that its options do not carry over
  // to the next. Calling it twice in a row does no harm, as `replicate` is false the second time.
  auto end_volume = [&] {
    slow = slow || (replicate && eager_lock && delayed);
    replicate = false;
    eager_lock = delayed = true;
  };
  for (size_t start = 0; start < volfile.size();) {
    size_t end = volfile.find('\n', start);
    if (end == std::string_view::npos) end = volfile.size();
    std::vector<std::string_view> words =
        LeadingWords(volfile.substr(start, end - start), 3);
    start = end + 1;
    if (words.empty()) continue;
    std::string_view keyword = words[0];
    if (keyword == "volume" || keyword == "end-volume") {
      end_volume();
    } else if (keyword == "type" && words.size() >= 2) {
      replicate = words[1] == "cluster/replicate";
    } else if (keyword == "option" && words.size() >= 3) {
      std::string value(words[2]);
      if (words[1] == "post-op-delay-secs") delayed = !IsZero(value);
      if (words[1] == "eager-lock") eager_lock = IsOn(value);
    }
  }
  // Judges a last volume whose "end-volume" line is absent, for instance in a file that was cut
  // short.
  end_volume();
  if (!slow) return {};
  return {"cluster.post-op-delay-secs 0"};
}

std::vector<std::string> MissingNfsOptions(std::string_view options) {
  std::map<std::string, std::string> map = OptionMap(options);
  std::vector<std::string> missing;
  auto lock = map.find("local_lock");
  // An absent local_lock is accepted, but nolock or any value other than "none" is reported, since
  // locks kept on this machine are not seen by the others.
  if (map.count("nolock") != 0 || (lock != map.end() && lock->second != "none"))
    missing.push_back("local_lock=none");
  auto lookup = map.find("lookupcache");
  // Here absence is reported as well: without the option the NFS client caches name lookups.
  if (lookup == map.end() || lookup->second != "none")
    missing.push_back("lookupcache=none");
  bool no_attribute_cache = map.count("noac") != 0;
  if (!no_attribute_cache) {
    // Without noac, all four attribute cache times must be present and zero, which is what
    // actimeo=0 sets at once; a single missing one is enough to report it. The count is asked
    // before map[name], so the lookup does not insert empty entries.
    no_attribute_cache = true;
    for (const char* name : {"acregmin", "acregmax", "acdirmin", "acdirmax"})
      no_attribute_cache =
          no_attribute_cache && map.count(name) != 0 && IsZero(map[name]);
  }
  if (!no_attribute_cache) missing.push_back("actimeo=0");
  return missing;
}

// The entries are phrases and not always mount options, because NetworkFsWarning puts them after
// the word "without".
std::vector<std::string> MissingCifsOptions(std::string_view options) {
  std::map<std::string, std::string> map = OptionMap(options);
  std::vector<std::string> missing;
  // Either of the two is enough; the line is added only when both are absent.
  if (map.count("unix") == 0 && map.count("posix") == 0)
    missing.push_back("the unix or posix extensions");
  if (map.count("nobrl") != 0)
    missing.push_back("locks sent to the server (no nobrl)");
  if (map.count("forcemand") != 0)
    missing.push_back("POSIX locks (no forcemand)");
  return missing;
}

// Builds one text from the findings; an empty result means there is nothing to tell. That covers a
// local disk and also a network file system on which every check was made and passed.
std::string NetworkFsWarning(const NetworkFsFindings& f) {
  if (f.kind == FsKind::kLocal) return "";
  std::string where = f.mount_point.empty() ? "" : " at " + f.mount_point;
  const std::string see = " See \"Nodes on several machines\" in MORVSYS.DOC.";
  // Returns before the lists are looked at, because ExamineNetworkFs fills none of them for a FUSE
  // file system it does not know once its mount entry is found.
  if (f.kind == FsKind::kOtherFuse)
    return "The game directory is on a FUSE file system (" + f.type + where +
           ") that the game cannot check: nodes on several machines are "
           "safe on it only if it carries POSIX record locks between them "
           "and caches nothing." +
           see;
  if (f.missing.empty() && f.unread.empty() && f.slow.empty()) return "";
  const char* name = f.kind == FsKind::kGlusterFs ? "GlusterFS"
                     : f.kind == FsKind::kNfs     ? "NFS"
                                                  : "SMB/CIFS";
  std::string text = std::string("The game directory is on ") + name + where;
  if (!f.missing.empty())
    text += " without " + Join(f.missing) +
            ": nodes on other machines may lose each other's saves or act "
            "on old records.";
  else if (f.slow.empty())
    text += ".";
  // Slow settings alone continue the first sentence (" without ..."); after missing options, which
  // ended that sentence with a full stop, they start a new one. The bare full stop above is for
  // the case where only unread settings are left to mention.
  if (!f.slow.empty())
    text +=
        std::string(f.missing.empty() ? " without "
                                      : " The volume is also slow without ") +
        Join(f.slow) +
        ": a node that writes a file a node on another machine has just "
        "written waits about a second for it.";
  if (!f.unread.empty())
    text += " Its settings could not all be checked (" + Join(f.unread) + ").";
  return text + see;
}

NetworkFsFindings ExamineNetworkFs(const std::string& dir) {
  NetworkFsFindings f;
  struct statfs fs {};
  // Zero stands for a failed statfs; KindOf then falls back to the mount table.
  int64_t magic = 0;
  if (statfs(dir.c_str(), &fs) == 0)
    magic = static_cast<int64_t>(fs.f_type) & 0xFFFFFFFF;
  // A file system that statfs names and that is none of the network ones
  // is a local disk: nothing more to read. Only a failed statfs, or a FUSE
  // mount (of which GlusterFS is one), needs the mount table.
  if (magic != 0 && KindOf(magic, "") == FsKind::kLocal) return f;
  // The mount table holds resolved paths, so a game directory reached through a symbolic link
  // would otherwise be matched to the wrong mount. If it cannot be resolved, the path is used as
  // given. realpath allocates the result here, hence the free, which accepts null.
  char* real = realpath(dir.c_str(), nullptr);
  std::string path = real != nullptr ? real : dir;
  free(real);
  std::string table, why;
  std::optional<MountEntry> mount;
  if (ReadSmallFile("/proc/self/mounts", &table, &why))
    mount = FindMount(table, path);
  f.kind = KindOf(magic, mount ? mount->type : "");
  if (f.kind == FsKind::kLocal) return f;
  if (!mount) {
    // `why` is filled only when the table could not be read, so an empty one means that the table
    // was read and held no entry for the path.
    f.unread.push_back(why.empty() ? "no mount table entry for " + path : why);
    return f;
  }
  f.type = mount->type;
  f.mount_point = WithoutTrailingSlash(mount->mount_point);
  switch (f.kind) {
    case FsKind::kGlusterFs: {
      std::vector<std::string> args;
      // The client's options come from its command line, which can be read only if that process is
      // visible on this machine. Not finding it is noted as unread, and the volume file is still
      // examined afterwards.
      if (FindGlusterClient(f.mount_point, &args))
        f.missing = MissingGlusterMountOptions(args);
      else
        f.unread.push_back("no GlusterFS client of " + f.mount_point +
                           " among this machine's processes");
      std::string volfile;
      // The client shows its active volume graph in this virtual file under the mount point. It is
      // read separately from the command line, so either source can fail and the other still
      // contributes.
      if (ReadSmallFile(f.mount_point + "/.meta/graphs/active/volfile",
                        &volfile, &why)) {
        // Appended to the mount options already found, so one sentence of the warning lists both;
        // "performance.quick-read off" is a typical entry.
        for (const std::string& cache : GlusterCachesOn(volfile))
          f.missing.push_back(cache + " off");
        f.slow = GlusterSlowSettings(volfile);
      } else {
        f.unread.push_back(why);
      }
      break;
    }
    case FsKind::kNfs:
      f.missing = MissingNfsOptions(mount->options);
      break;
    case FsKind::kCifs:
      f.missing = MissingCifsOptions(mount->options);
      break;
    // A local kind has already returned above, and for an unknown FUSE file system the type and
    // mount point set before the switch are all the warning needs.
    case FsKind::kLocal:
    case FsKind::kOtherFuse:
      break;
  }
  return f;
}

}  // namespace morv::platform
