// Writing the door's log.
#include "door/door_log.h"

#include <cstdio>

#include "platform/dos_file.h"

namespace morv::door {

std::string DoorLogLine(const platform::LocalTime& when, int node,
                        std::string_view event) {
  char stamp[40];
  std::snprintf(
      stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d node %d: ", when.year,
      when.month, when.day, when.hour, when.minute, when.second, node);
  std::string line = stamp;
  // One event is one line: line ends inside a message would start lines
  // that belong to no event. Other control characters (a drop file's
  // value quoted in an error may hold an escape) would act on the terminal
  // of a sysop reading the log.
  for (char c : event) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n')
      line += ' ';
    else if (u < 32 || u == 127)
      line += '?';
    else
      line += c;
  }
  return line;
}

std::string NetworkFsNotice(const platform::NetworkFsFindings& found) {
  if (found.kind == platform::FsKind::kLocal) return "";
  std::string warning = platform::NetworkFsWarning(found);
  if (!warning.empty()) return "warning: " + warning;
  const char* name = found.kind == platform::FsKind::kGlusterFs ? "GlusterFS"
                     : found.kind == platform::FsKind::kNfs     ? "NFS"
                                                                : "SMB/CIFS";
  return std::string("note: the game directory is on ") + name + " at " +
         found.mount_point +
         ", mounted with every setting that nodes on several machines need.";
}

DoorLog::~DoorLog() { WriteHeld(); }

std::string DoorLog::Write(std::string_view event) {
  if (path_.empty()) return "";
  std::string why = WriteHeld();
  platform::IoResult written =
      platform::AppendTextLine(path_, DoorLogLine(clock_.Now(), node_, event));
  return written.ok() ? why : written.message;
}

void DoorLog::Hold(std::string_view event) {
  WriteHeld();
  held_ = DoorLogLine(clock_.Now(), node_, event);
}

std::string DoorLog::WriteHeld() {
  if (held_.empty()) return "";
  std::string line = std::move(held_);
  held_.clear();
  if (path_.empty()) return "";
  platform::IoResult written = platform::AppendTextLine(path_, line);
  return written.ok() ? "" : written.message;
}

}  // namespace morv::door
