#include "platform/network_fs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::platform {
namespace {

using Strings = std::vector<std::string>;

TEST(MountTableTest, ParsesLinesAndDecodesEscapes) {
  struct Case {
    const char* name;
    std::string line;
    bool parsed;
    MountEntry want;
  };
  const Case cases[] = {
      {"glusterfs",
       "vm:/game /mnt/a fuse.glusterfs "
       "rw,relatime,user_id=0,group_id=0,allow_other,max_read=131072 0 0",
       true,
       {"vm:/game", "/mnt/a", "fuse.glusterfs",
        "rw,relatime,user_id=0,group_id=0,allow_other,max_read=131072"}},
      {"blank and backslash escaped",
       "srv:/x /mnt/my\\040game\\134b nfs4 rw 0 0",
       true,
       {"srv:/x", "/mnt/my game\\b", "nfs4", "rw"}},
      {"a lone backslash is kept",
       "a /m\\x ext4 rw",
       true,
       {"a", "/m\\x", "ext4", "rw"}},
      {"three fields", "a /b ext4", false, {}},
      {"empty", "", false, {}},
  };
  for (const Case& c : cases) {
    std::optional<MountEntry> got = ParseMountLine(c.line);
    ASSERT_EQ(c.parsed, got.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(c.want.source, got->source) << c.name;
    EXPECT_EQ(c.want.mount_point, got->mount_point) << c.name;
    EXPECT_EQ(c.want.type, got->type) << c.name;
    EXPECT_EQ(c.want.options, got->options) << c.name;
  }
}

TEST(MountTableTest, FindsTheInnermostMountHoldingThePath) {
  const std::string table =
      "/dev/vda / ext4 rw 0 0\n"
      "tmpfs /mnt tmpfs rw 0 0\n"
      "vm:/one /mnt/a fuse.glusterfs rw 0 0\n"
      "vm:/two /mnt/ab fuse.glusterfs rw 0 0\n"
      "srv:/old /srv/game nfs4 rw 0 0\n"
      "srv:/new /srv/game nfs4 rw,lookupcache=none 0 0\n";
  struct Case {
    const char* path;
    const char* source;
  };
  const Case cases[] = {
      {"/mnt/a/game", "vm:/one"},    {"/mnt/a", "vm:/one"},
      {"/mnt/abc", "tmpfs"},  // not under /mnt/ab
      {"/mnt/ab/x", "vm:/two"},      {"/home/sysop", "/dev/vda"},
      {"/srv/game/dir", "srv:/new"},  // the later mount covers the first
  };
  for (const Case& c : cases) {
    std::optional<MountEntry> got = FindMount(table, c.path);
    ASSERT_TRUE(got.has_value()) << c.path;
    EXPECT_EQ(c.source, got->source) << c.path;
  }
  EXPECT_FALSE(FindMount("tmpfs /mnt tmpfs rw 0 0\n", "/home").has_value());
}

TEST(GlusterClientTest, FindsTheMountPointOfAClientOnly) {
  struct Case {
    const char* name;
    Strings args;
    const char* want;
  };
  const Case cases[] = {
      {"mount client",
       {"/usr/sbin/glusterfs", "--log-file=/var/log/a.log", "--process-name",
        "fuse", "--volfile-server=vm", "--volfile-id=/game", "/mnt/a"},
       "/mnt/a"},
      {"self-heal daemon",
       {"/usr/sbin/glusterfs", "-s", "localhost", "--volfile-id", "shd/game",
        "-p", "/run/shd.pid", "--client-pid=-6"},
       ""},
      {"a path as an option's value",
       {"glusterfs", "--volfile-server=vm", "--volfile-id", "/game"},
       ""},
      {"a brick", {"/usr/sbin/glusterfsd", "-s", "vm", "/bricks/one"}, ""},
      {"another program", {"/bin/sleep", "/mnt/a"}, ""},
      {"empty", {}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, GlusterClientMountPoint(c.args)) << c.name;

  std::string bytes("glusterfs\0--volfile-id=/v\0/mnt/a\0", 33);
  EXPECT_EQ((Strings{"glusterfs", "--volfile-id=/v", "/mnt/a"}),
            SplitCommandLine(bytes));
}

TEST(GlusterClientTest, ReportsTheMountOptionsItLacks) {
  const Strings all = {"direct-io-mode=enable", "attribute-timeout=0",
                       "entry-timeout=0"};
  struct Case {
    const char* name;
    Strings options;  // after the program, before the mount point
    Strings want;
  };
  const Case cases[] = {
      {"all set",
       {"--direct-io-mode=enable", "--attribute-timeout=0", "--entry-timeout=0",
        "--negative-timeout=0"},
       {}},
      {"none: the defaults", {"--volfile-server=vm"}, all},
      {"values as the next argument, a bare flag, 0.0",
       {"--direct-io-mode", "--attribute-timeout", "0", "--entry-timeout",
        "0.0"},
       {}},
      {"direct I/O turned off",
       {"--direct-io-mode=disable", "--attribute-timeout=0",
        "--entry-timeout=0"},
       {"direct-io-mode=enable"}},
      {"a short cache and a negative one",
       {"--direct-io-mode=on", "--attribute-timeout=0.5", "--entry-timeout=0",
        "--negative-timeout=5"},
       {"attribute-timeout=0", "negative-timeout=0"}},
      {"the last one given holds",
       {"--direct-io-mode=yes", "--attribute-timeout=0",
        "--attribute-timeout=2", "--entry-timeout=0"},
       {"attribute-timeout=0"}},
  };
  for (const Case& c : cases) {
    Strings args = {"/usr/sbin/glusterfs"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("/mnt/a");
    EXPECT_EQ(c.want, MissingGlusterMountOptions(args)) << c.name;
  }
}

// A client graph as a volume with its default options gives it, cut to
// the lines that matter and one option naming a translator.
constexpr char kDefaultVolfile[] = R"(volume game-client-0
    type protocol/client
    option remote-subvolume /bricks/one
end-volume

volume game-write-behind
    type performance/write-behind
    option comment performance/quick-read
    subvolumes game-utime
end-volume

volume game-open-behind
    type performance/open-behind
end-volume

volume game-quick-read
    type performance/quick-read
end-volume

volume game-md-cache
    type performance/md-cache
end-volume

volume game-io-threads
    type performance/io-threads
end-volume
)";

TEST(GlusterClientTest, ReportsTheCachesLeftOnInTheGraph) {
  EXPECT_EQ((Strings{"performance.write-behind", "performance.open-behind",
                     "performance.quick-read", "performance.stat-prefetch"}),
            GlusterCachesOn(kDefaultVolfile));
  EXPECT_EQ(Strings{}, GlusterCachesOn("volume game-io-threads\n"
                                       "    type performance/io-threads\n"
                                       "end-volume\n"));
  EXPECT_EQ(Strings{"performance.stat-prefetch"},
            GlusterCachesOn("volume a\n  type performance/md-cache\n"
                            "volume b\n  type performance/md-cache\n"));
}

TEST(GlusterClientTest, ReportsTheReplicationLockHeldAfterEachWrite) {
  struct Case {
    const char* name;
    std::string volfile;
    Strings want;
  };
  const std::string replicate =
      "volume game-replicate-0\n"
      "    type cluster/replicate\n"
      "    option afr-pending-xattr game-client-0,game-client-1\n";
  const std::string after =
      "    subvolumes game-client-0 game-client-1\n"
      "end-volume\n\n"
      "volume game-dht\n"
      "    type cluster/distribute\n"
      "    option post-op-delay-secs 0\n"
      "end-volume\n";
  const Strings slow = {"cluster.post-op-delay-secs 0"};
  const Case cases[] = {
      {"a replicated volume's defaults", replicate + after, slow},
      {"no delay", replicate + "    option post-op-delay-secs 0\n" + after, {}},
      {"a delay set", replicate + "    option post-op-delay-secs 2\n" + after,
       slow},
      {"eager lock off", replicate + "    option eager-lock off\n" + after, {}},
      {"eager lock on",
       replicate +
           "    option eager-lock on\n    option post-op-delay-secs 1\n" +
           after,
       slow},
      {"one brick", kDefaultVolfile, {}},
      {"the graph cut short after the type", replicate, slow},
      {"a first replica set with the default, a second without",
       replicate + after + replicate + "    option post-op-delay-secs 0\n" +
           after,
       slow},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, GlusterSlowSettings(c.volfile)) << c.name;
}

TEST(NetworkMountTest, ReportsTheNfsAndCifsOptionsTheyLack) {
  struct Case {
    const char* name;
    bool nfs;
    std::string options;
    Strings want;
  };
  const std::string v4 =
      "rw,relatime,vers=4.2,rsize=1048576,hard,proto=tcp,sec=sys";
  const Case cases[] = {
      {"NFSv4 defaults",
       true,
       v4 + ",local_lock=none,addr=10.0.0.1",
       {"lookupcache=none", "actimeo=0"}},
      {"NFSv4 as the guide says",
       true,
       v4 + ",acregmin=0,acregmax=0,acdirmin=0,acdirmax=0,lookupcache=none,"
            "local_lock=none",
       {}},
      {"noac", true, v4 + ",noac,lookupcache=none,local_lock=none", {}},
      {"one attribute cache left",
       true,
       v4 + ",acregmin=0,acregmax=0,acdirmin=0,lookupcache=none",
       {"actimeo=0"}},
      {"NFSv3 without the lock manager",
       true,
       "rw,vers=3,nolock,noac,lookupcache=none,local_lock=all",
       {"local_lock=none"}},
      {"locks kept on this machine",
       true,
       "rw,vers=4.1,noac,lookupcache=pos,local_lock=posix",
       {"local_lock=none", "lookupcache=none"}},
      {"SMB3 defaults",
       false,
       "rw,vers=3.1.1,cache=strict,nounix,serverino",
       {"the unix or posix extensions"}},
      {"SMB3 POSIX extensions", false, "rw,vers=3.1.1,posix,cache=strict", {}},
      {"SMB1 unix extensions, locks kept here",
       false,
       "rw,vers=1.0,unix,nobrl",
       {"locks sent to the server (no nobrl)"}},
      {"mandatory locks",
       false,
       "rw,unix,forcemand",
       {"POSIX locks (no forcemand)"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, c.nfs ? MissingNfsOptions(c.options)
                            : MissingCifsOptions(c.options))
        << c.name;
}

TEST(NetworkFsKindTest, ToldByStatfsThenByTheMountTable) {
  struct Case {
    int64_t magic;
    const char* type;
    FsKind want;
  };
  const Case cases[] = {
      {0x65735546, "fuse.glusterfs", FsKind::kGlusterFs},
      {0x65735546, "fuse.sshfs", FsKind::kOtherFuse},
      {0x6969, "nfs4", FsKind::kNfs},
      {0xFF534D42, "cifs", FsKind::kCifs},
      {0xFE534D42, "smb3", FsKind::kCifs},
      {0xEF53, "ext4", FsKind::kLocal},
      {0, "nfs", FsKind::kNfs},  // statfs failed
      {0, "fuse.glusterfs", FsKind::kGlusterFs},
      {0x01021994, "tmpfs", FsKind::kLocal},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, KindOf(c.magic, c.type)) << c.type;
}

TEST(NetworkFsWarningTest, SaysWhatIsMissingAndIsEmptyWhenAllIsWell) {
  NetworkFsFindings good{
      FsKind::kGlusterFs, "fuse.glusterfs", "/mnt/a", {}, {}, {}};
  EXPECT_EQ("", NetworkFsWarning(good));
  EXPECT_EQ("", NetworkFsWarning(NetworkFsFindings{}));

  NetworkFsFindings bad = good;
  bad.missing = {"direct-io-mode=enable", "entry-timeout=0",
                 "performance.write-behind off"};
  EXPECT_EQ(
      "The game directory is on GlusterFS at /mnt/a without "
      "direct-io-mode=enable, entry-timeout=0 and performance.write-behind "
      "off: nodes on other machines may lose each other's saves or act on "
      "old records. See \"Nodes on several machines\" in MORVSYS.DOC.",
      NetworkFsWarning(bad));

  NetworkFsFindings slow = good;
  slow.slow = {"cluster.post-op-delay-secs 0"};
  EXPECT_EQ(
      "The game directory is on GlusterFS at /mnt/a without "
      "cluster.post-op-delay-secs 0: a node that writes a file a node on "
      "another machine has just written waits about a second for it. See "
      "\"Nodes on several machines\" in MORVSYS.DOC.",
      NetworkFsWarning(slow));
  slow.missing = {"entry-timeout=0"};
  EXPECT_NE(std::string::npos,
            NetworkFsWarning(slow).find(
                "act on old records. The volume is also slow without "
                "cluster.post-op-delay-secs 0: a node"));

  NetworkFsFindings unread = good;
  unread.kind = FsKind::kNfs;
  unread.unread = {"/proc/self/mounts: Permission denied"};
  std::string text = NetworkFsWarning(unread);
  EXPECT_NE(std::string::npos, text.find("on NFS at /mnt/a."));
  EXPECT_NE(std::string::npos,
            text.find("(/proc/self/mounts: Permission denied)"));

  NetworkFsFindings sshfs{
      FsKind::kOtherFuse, "fuse.sshfs", "/mnt/s", {}, {}, {}};
  EXPECT_NE(std::string::npos,
            NetworkFsWarning(sshfs).find("(fuse.sshfs at /mnt/s)"));
}

}  // namespace
}  // namespace morv::platform
