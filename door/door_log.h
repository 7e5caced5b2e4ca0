// The door's log: morv.log in the game directory, one line per event of a
// visit (its start with the node, the caller and his line, every error, and
// its end with the cause), so that a sysop can read what happened on a node
// that no one watched. Each line is appended whole under the file's lock,
// so the lines of several nodes never mix.
#ifndef MORV_DOOR_DOOR_LOG_H_
#define MORV_DOOR_DOOR_LOG_H_

#include <string>
#include <string_view>

#include "common/game_files.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/network_fs.h"

namespace morv::door {

// "2026-12-25 21:50:07 node 3: " and `event`.
std::string DoorLogLine(const platform::LocalTime& when, int node,
                        std::string_view event);

// What the sysop is told at start-up of the file system that holds the
// game directory: "" on a local disk, "warning: ..." for a network file
// system that lacks settings nodes on several machines need, "note: ..."
// for one mounted as they need.
std::string NetworkFsNotice(const platform::NetworkFsFindings& found);

class DoorLog {
 public:
  explicit DoorLog(platform::Clock& clock) : clock_(clock) {}

  // The file written; "" writes nothing.
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  void SetNode(int node) { node_ = node; }

  // Writes a held line first.
  ~DoorLog();
  DoorLog(const DoorLog&) = delete;
  DoorLog& operator=(const DoorLog&) = delete;

  // Appends one line for `event` (after a held one); "" or why it could
  // not be written. The file is opened for each line and closed after it
  // (its name is looked up once a visit).
  std::string Write(std::string_view event);
  // Stamps the line for `event` now and keeps it, to be written before
  // the next line, by WriteHeld, or at the end: the start of a visit is
  // logged once the caller has his first screen, not before it.
  void Hold(std::string_view event);
  // Writes the held line, if there is one; "" or why it could not be.
  std::string WriteHeld();
  bool HasHeld() const { return !held_.empty(); }

 private:
  platform::Clock& clock_;
  std::string path_ = kLogFile;
  int node_ = 0;
  std::string held_;  // a whole line, stamped when it was held
};

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR_LOG_H_
