// The door log's lines.
#include "door/door_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fake_clock.h"
#include "tests/support/scoped_dir.h"

namespace morv::door {
namespace {

TEST(DoorLog, LineIsStampedAndStaysOneLine) {
  platform::LocalTime when;
  when.year = 2026;
  when.month = 3;
  when.day = 4;
  when.hour = 5;
  when.minute = 6;
  when.second = 7;
  EXPECT_EQ("2026-03-04 05:06:07 node 12: end: carrier lost",
            DoorLogLine(when, 12, "end: carrier lost"));
  // A message that holds line ends cannot start a line of its own.
  EXPECT_EQ("2026-03-04 05:06:07 node 1: error: a  b c",
            DoorLogLine(when, 1, "error: a\r\nb\nc"));
  // Nor act on the terminal of the sysop who reads it; UTF-8 stays.
  EXPECT_EQ("2026-03-04 05:06:07 node 1: error: \"?[2J\" in /srv/b\xC3\xBCro",
            DoorLogLine(when, 1, "error: \"\x1b[2J\" in /srv/b\xC3\xBCro"));
}

// A held line keeps the time it was held at and goes before the next line,
// once only; one still held when the log ends is written then.
TEST(DoorLog, HeldLineGoesFirstAndOnce) {
  test::ScopedDir dir;
  platform::FakeClock clock;
  {
    DoorLog log(clock);
    log.SetPath(dir.Path("morv.log"));
    log.Hold("start: one");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("morv.log")));
    clock.Set(2026, 12, 22, 12, 0, 5);
    EXPECT_EQ("", log.Write("error: two"));
    EXPECT_EQ("", log.WriteHeld());
    log.Hold("start: three");
  }
  EXPECT_EQ(
      "2026-12-22 12:00:00 node 0: start: one\r\n"
      "2026-12-22 12:00:05 node 0: error: two\r\n"
      "2026-12-22 12:00:05 node 0: start: three\r\n",
      dir.Read("morv.log"));
}

TEST(DoorLog, NetworkFileSystemNotice) {
  using platform::FsKind;
  struct {
    FsKind kind;
    std::vector<std::string> missing;
    std::string starts;  // "" for no notice at all
    std::string names;   // what the notice must name
  } cases[] = {
      {FsKind::kLocal, {}, "", ""},
      {FsKind::kGlusterFs,
       {"attribute-timeout=0", "performance.write-behind off"},
       "warning: The game directory is on GlusterFS at /srv/morvane without ",
       "attribute-timeout=0"},
      {FsKind::kGlusterFs,
       {},
       "note: the game directory is on GlusterFS at "
       "/srv/morvane, mounted with every setting",
       "/srv/morvane"},
      {FsKind::kNfs,
       {"lookupcache=none"},
       "warning: The game directory is on "
       "NFS",
       "lookupcache=none"},
  };
  for (const auto& c : cases) {
    platform::NetworkFsFindings found;
    found.kind = c.kind;
    found.type = c.kind == FsKind::kGlusterFs ? "fuse.glusterfs" : "nfs4";
    found.mount_point = "/srv/morvane";
    found.missing = c.missing;
    std::string notice = NetworkFsNotice(found);
    if (c.starts.empty()) {
      EXPECT_EQ("", notice);
      continue;
    }
    EXPECT_EQ(0u, notice.rfind(c.starts, 0)) << notice;
    EXPECT_NE(std::string::npos, notice.find(c.names)) << notice;
  }
}

}  // namespace
}  // namespace morv::door
