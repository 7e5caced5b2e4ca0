// morv-netfs-check DIR...: tells for each game directory the kind of file
// system it is on and prints the warning the door would give, so that a
// test can try the check on real mounts. Exits 0 when no directory needs a
// warning, 1 when one does, 2 on a usage error.
#include <cstdio>
#include <string>

#include "platform/network_fs.h"

namespace {

const char* KindName(morv::platform::FsKind kind) {
  using morv::platform::FsKind;
  switch (kind) {
    case FsKind::kLocal:
      return "local";
    case FsKind::kGlusterFs:
      return "glusterfs";
    case FsKind::kOtherFuse:
      return "fuse";
    case FsKind::kNfs:
      return "nfs";
    case FsKind::kCifs:
      return "cifs";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: morv-netfs-check DIR...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    morv::platform::NetworkFsFindings found =
        morv::platform::ExamineNetworkFs(argv[i]);
    std::string warning = morv::platform::NetworkFsWarning(found);
    std::printf("%s: %s%s%s\n", argv[i], KindName(found.kind),
                warning.empty() ? "" : ": ", warning.c_str());
    if (!warning.empty()) status = 1;
  }
  return status;
}
