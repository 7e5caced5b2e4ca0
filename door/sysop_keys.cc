// The sysop's function keys at the console and the shell with the saved
// console image.
#include <array>

#include "common/byte_codec.h"
#include "door/door.h"
#include "platform/dos_file.h"
#include "platform/shell.h"

namespace morv::door {
namespace {

// Toggles a BBS flag between -1 and 0; any other value is left alone.
void Toggle(int& flag) {
  if (flag == -1)
    flag = 0;
  else if (flag == 0)
    flag = -1;
}

}  // namespace

void Door::HandleSysopKey(const std::string& key, int64_t& deadline_ms) {
  if (key.size() != 2 || key[0] != '\0') return;
  switch (key[1]) {
    case platform::scan::kF8:
      BlankLines(3);
      PrintText("Sysop requested you return to " + state.BoardName + "...", 1,
                1, 12);
      state.CallAborted = 1;
      SetEndCause("the sysop sent the caller back");
      LeaveDoor();
    case platform::scan::kF3:
      Toggle(state.Call.PrinterFlag);
      DrawStatusLine();
      break;
    case platform::scan::kF4:
      Toggle(state.Call.LocalSound);
      DrawStatusLine();
      break;
    case platform::scan::kF5:
      SysopShell(deadline_ms);
      break;
    case platform::scan::kF7:
      Toggle(state.Call.CallerAlarm);
      DrawStatusLine();
      break;
    case platform::scan::kAltX:
      Toggle(state.Call.DosExitFlag);
      state.Call.SysopNextFlag = 0;
      DrawStatusLine();
      break;
    case platform::scan::kAltN:
      Toggle(state.Call.SysopNextFlag);
      state.Call.DosExitFlag = 0;
      DrawStatusLine();
      break;
    default:
      break;
  }
}

void Door::SysopShell(int64_t& deadline_ms) {
  const PageImage before = KeepPage();
  BlankLines(2);
  PrintText("Sysop has exited to DOS, please wait...", 0, 1, 11);

  // The console image: a marker byte, segment, offset and length, then the
  // 4000 bytes of the text page. The page comes back from memory; the file
  // is for whatever the sysop runs in the shell, and its name is this
  // node's own, as several nodes share the game's directory.
  const std::array<uint8_t, platform::VideoPage::kBytes> page =
      console_.Page().bytes();
  std::string image(7, '\0');
  std::span<uint8_t> header(reinterpret_cast<uint8_t*>(image.data()), 7);
  header[0] = 0xFD;
  PutInt16(header, 1, static_cast<int16_t>(state.VideoSegment));
  PutInt16(header, 3, 0);
  PutInt16(header, 5, static_cast<int16_t>(page.size()));
  image.append(reinterpret_cast<const char*>(page.data()), page.size());
  const std::string screen_file = ScreenFileName();
  platform::WriteWholeFile(screen_file, image);

  // The caller's line is left alone while the shell runs.
  line_.Hold(true);
  console_.Present();
  console_.Suspend();
  platform::RunInteractiveShell();
  console_.Resume();
  line_.Hold(false);

  console_.Page().SetBytes(page);
  platform::RemoveFile(screen_file);

  // A hang-up while the shell ran ends the call now.
  CheckTermination();
  if (Remote() && !CarrierPresent()) CarrierLossExit();

  BlankLines(2);
  PrintText("Thank you for waiting!", 0, 1, 11);
  // The screen the shell interrupted comes back as it was.
  if (CanRedraw()) RedrawPage(before);
  deadline_ms = clock_.MonotonicMs() + KeyboardLimitMs();
}

std::string Door::ScreenFileName() const {
  // Nodes on several machines share the game directory, and two of them may
  // have the same process number: the host name keeps their files apart.
  std::string host = platform::HostNameForFiles();
  return "PW40-" + (host.empty() ? "" : host + "-") +
         std::to_string(platform::ProcessId()) + ".BSV";
}

}  // namespace morv::door
