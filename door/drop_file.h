// What the drop-file codecs share: the caller's details as a plain struct,
// the text layouts' lines (LF, CR LF or a lone CR, a Ctrl-Z ending the
// file), one value per line with a clear error for a garbled one, the
// print form of numbers written back, and the cleaning of names.
#ifndef MORV_DOOR_DROP_FILE_H_
#define MORV_DOOR_DROP_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morv::door {

// The caller's BBS account fields from the drop file, written back at exit.
// Fields with a width in their comment have that width in PCBOARD.SYS; the
// text layouts carry every value back as it was read, uncut.
struct CallerRecord {
  std::string UserName;
  std::string FirstName;
  std::string CallerCity = std::string(24, ' ');  // 24
  std::string Password = std::string(12, ' ');    // 12
  std::string DataPhone = std::string(13, ' ');   // 13
  std::string HomePhone = std::string(13, ' ');   // 13
  std::string LastDateOn = std::string(20, ' ');  // 20
  std::string LastTimeOn = std::string(5, ' ');   // 5
  std::string ExpertFlag = std::string(1, ' ');   // 1
  std::string Protocol = std::string(5, ' ');     // 5
  int32_t SecurityLevel = 0;
  int16_t TimesOn = 0;
  int16_t ScreenLength = 0;
  int16_t UploadCount = 0;
  int16_t DownloadCount = 0;
  int16_t ConferenceNumber = 0;
  std::string Conferences = std::string(50, ' ');     // 50
  std::string ExpirationDate = std::string(20, ' ');  // 20
  double DownloadKToday = 0;
  double DownloadKLimit = 0;
  double BytesUploaded = 0;
  double BytesDownloaded = 0;
  double ByteLimit = 0;
  double BytesLeft = 0;
  std::string LogonTime = std::string(5, ' ');        // 5
  std::string PcbCarriedValue = std::string(4, ' ');  // PCBOARD.SYS offset 121
  // CALLINFO.BBS values the door only carries back.
  int16_t CallinfoLine9 = 0;
  int16_t CallinfoLine13 = 0;
  int16_t CallinfoLine24 = 0;
  double CallinfoLine14 = 0;
  std::string CallinfoLine21;
};

// The caller as a drop file describes him, and at exit the figures that a
// rewrite hands back. Every Parse... fills one; every Format... takes one.
struct DropCall {
  CallerRecord Caller;       // UserName, FirstName and the account fields
  int32_t ConnectSpeed = 0;  // 1 = local
  int MinutesGranted = 0;
  int CommPort = 0;
  std::string CommPortName;  // "COMn:", PCBOARD.SYS layouts only
  int AnsiEnabled = 0;       // 0 plain, 1 ANSI, 2 AVATAR
  int DataBits = 8;
  int NodeNumber = 0;
  int DisplayFlag = 0;  // BBS flags: -1 on, 0 off
  int PrinterFlag = 0;
  int LocalSound = 0;
  int CallerAlarm = 0;
  int SysopNextFlag = 0;
  int DosExitFlag = 0;
  int UserRecordNumber = 0;
  // DOOR32.SYS names the line: "STDIO", "SOCKET" or "TTY"; "" otherwise.
  std::string LineKind;
  int LineHandle = -1;
  std::string LineDevice;

  // Kept up by the door during the call, for the status line and the
  // rewrite at exit.
  int MinutesLeft = 0;  // minutes until the call's end; may be < 0
  int CreditedMinutes = 0;
  bool StartedLocal = false;  // how the call began (not after a hang-up)
};

// The largest file read as a drop file: every layout is a few hundred
// bytes, so anything bigger is not one and is refused unread.
inline constexpr int64_t kMaxDropFileBytes = 64 * 1024;

// The lines of a text drop file. A Ctrl-Z ends the text; what follows it
// belongs to no line.
struct DropLines {
  std::vector<std::string> lines;  // without their line ends
  std::vector<size_t> ends;        // offset just past each line's end
  std::vector<std::string> eols;   // each line's own end; "" for none
  std::string eol = "\r\n";        // the file's own line end (its first)
};
DropLines SplitDropLines(std::string_view bytes);

// A rewrite: the `count` lines `written` in place of the old file's first
// lines, each with the line end the old line had (the file's first line
// end where it had none), then the rest of the old file as it stands. A
// file of mixed line ends keeps its lines where they were: a lone CR that
// an LF would follow is written as CR LF.
std::string RewriteDropLines(const std::string* written, size_t count,
                             const DropLines& lines, std::string_view old);

// The bytes from the end of line `count` (1-based) on: the lines a rewrite
// does not own and anything after the text, copied back as they stand.
std::string_view BytesAfterLine(std::string_view bytes, const DropLines& lines,
                                size_t count);

// Reads the values of a text drop file, one per line, the whole line each.
// The first fault is kept in error() ("line 15 (security level): "abc" is
// not a number"); later reads return defaults.
class DropLineReader {
 public:
  DropLineReader(const DropLines& lines) : lines_(lines) {}

  // False, with the error set, when the file has fewer than `count` lines.
  bool Need(size_t count, std::string_view layout);
  // The line as it stands.
  std::string Whole(size_t line);
  // The line without blanks at either end and, when the whole value is in
  // double quotes, without them.
  std::string Item(size_t line);
  // What a rewrite puts on the line for `value`: the line as it stands when
  // `value` is what was read from it (a field padded with blanks, or in
  // quotes, goes back at its full width), else `value`.
  std::string Carry(size_t line, const std::string& value);
  // A number; a blank line reads as 0. Whole numbers are rounded and must
  // lie in [low, high].
  long long WholeNumber(size_t line, std::string_view what,
                        long long low = INT32_MIN, long long high = INT32_MAX);
  int16_t Short(size_t line, std::string_view what) {
    return static_cast<int16_t>(WholeNumber(line, what, INT16_MIN, INT16_MAX));
  }
  double Real(size_t line, std::string_view what);
  // Records a fault of the line's value.
  void Fail(size_t line, std::string_view what, std::string_view problem);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  const DropLines& lines_;
  std::string error_;
};

// A number as text: optional blanks, a sign, digits with an optional
// fraction and exponent. False when the text is anything else.
bool ParseNumberText(std::string_view text, double& value);

// The print form in which numbers go back into the text layouts: a minus
// sign or a blank, the digits, and one blank (" 2400 ").
std::string PrintNumber(double value);

// Names and towns from a drop file or the console reach other players
// through the news and the bulletin: control characters (the C1 range 0x80
// to 0x9F as well, which terminals that take 8-bit controls obey), DEL,
// 0xFF and "@" (which starts a colour code or macro) are dropped.
std::string CleanText(std::string_view text);

// The first name as DOOR.SYS and CALLINFO.BBS callers get it: up to and
// including the first blank. PCBOARD.SYS, DOOR32.SYS and the console
// log-in take the text before the blank (`keep_blank` false).
std::string FirstNameOf(const std::string& name, bool keep_blank);

// The numeric value of a port digit ('0' to '9'); -1 for anything else.
int PortDigit(char c);

}  // namespace morv::door

#endif  // MORV_DOOR_DROP_FILE_H_
