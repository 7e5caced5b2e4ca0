// Game files under DOS rules on a Linux file system: names match without
// regard to letter case, a trailing "." means an empty extension, and
// record files are read and written one whole record per access under a
// lock on that record's bytes, so two nodes never interleave inside one.
#ifndef MORV_PLATFORM_DOS_FILE_H_
#define MORV_PLATFORM_DOS_FILE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morv::platform {

// The path to open for a DOS-style name: each component is matched against
// its directory, an exact match first, else the first that equals it without
// regard to case. A component that matches nothing is kept as spelled, so a
// new file gets the name the program gives it. Backslashes separate
// components like slashes; "NEWSG." finds "newsg". Trailing blanks are
// dropped, as DOS drops them.
std::string ResolveDosPath(std::string_view name);

// True when the name resolves to an existing directory entry of any kind.
bool FileExists(std::string_view name);

// True when the name resolves to a directory.
bool IsDirectory(std::string_view name);

// Length in bytes, or -1 when the file cannot be examined.
int64_t FileLength(std::string_view name);

enum class IoStatus {
  kOk,
  kMissing,  // the file does not exist
  kShort,    // the file ends before the record does
  kFailed,   // any other error (errno is kept in the message)
};

struct IoResult {
  IoStatus status = IoStatus::kOk;
  std::string message;  // names the file and what is wrong; empty when kOk
  bool ok() const { return status == IoStatus::kOk; }
};

// Reads record `number` (from 1) of `size` bytes into `out`.
IoResult ReadRecord(std::string_view name, int number,
                    std::span<uint8_t> out);

// Writes record `number` (from 1); the file is created when missing.
IoResult WriteRecord(std::string_view name, int number,
                     std::span<const uint8_t> record);

// The whole file split into lines; CR LF and LF both end a line, and a last
// line without an end counts. nullopt when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(std::string_view name);

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view name);

// Appends `line` and CR LF, creating the file when missing.
IoResult AppendTextLine(std::string_view name, std::string_view line);

// Replaces the file with `content` through a temporary file and a rename,
// so a crash never leaves half a file.
IoResult WriteWholeFile(std::string_view name, std::string_view content);

// Removes the file; true when it is gone afterwards.
bool RemoveFile(std::string_view name);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_DOS_FILE_H_
