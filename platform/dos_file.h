// Game files under DOS rules on a Linux file system: names match without
// regard to letter case, a trailing "." means an empty extension, and
// record files are read and written one whole record per access under a
// lock on that record's bytes, so two nodes never interleave inside one.
#ifndef MORV_PLATFORM_DOS_FILE_H_
#define MORV_PLATFORM_DOS_FILE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_fields.h"

struct stat;

namespace morv::platform {

// The path to open for a DOS-style name: each component is matched against
// its directory, an exact match first, else the first that equals it without
// regard to case. A component that matches nothing is kept as spelled, so a
// new file gets the name the program gives it. Backslashes separate
// components like slashes; "NEWSG." finds "newsg". Trailing blanks are
// dropped, as DOS drops them.
std::string ResolveDosPath(std::string_view name);

// With `keep`, each name is looked up in its directory once and its match
// remembered for the rest of the run (a visit of the door), so a name that
// differs in case from the file's is not searched for again at every use;
// a remembered name whose file no longer opens is looked up afresh. Without
// it (the default, and for programs that run for long) every lookup reads
// the directory as it stands. Either call forgets what was remembered.
void KeepResolvedNames(bool keep);

// open(2) of a DOS name: the name as spelled is tried first, and only a
// name that misses is matched against its directory; O_CREAT creates the
// file under the name as spelled when nothing matches. -1 with errno set on
// failure.
int OpenDos(std::string_view name, int flags, unsigned mode = 0);

// True when the name resolves to an existing directory entry of any kind.
bool FileExists(std::string_view name);
// True when the directory listing kept for the visit holds neither the name
// nor a variant of it in another case. Only a guide, without a call: the
// file may have been made since, so a caller must still handle finding it.
bool ListedAsMissing(std::string_view name);

// True when the name resolves to a directory.
bool IsDirectory(std::string_view name);

// Length in bytes, or -1 when the file cannot be examined.
int64_t FileLength(std::string_view name);

enum class IoStatus {
  kOk,
  kMissing,  // the file does not exist
  kShort,    // the file ends before the record does
  kExists,   // the file is there already (CreateWholeFile)
  kFailed,   // any other error (errno is kept in the message)
};

struct IoResult {
  IoStatus status = IoStatus::kOk;
  std::string message;  // names the file and what is wrong; empty when kOk
  bool ok() const { return status == IoStatus::kOk; }
};

// Every record access below holds an fcntl lock on the record's bytes; a
// lock that cannot be had is an error naming the file, and nothing is read
// or written then.

// A file of fixed-length records opened once and kept open: each access is
// one pread or pwrite of whole records under an fcntl lock on their bytes.
// `path` is resolved as a DOS name when the file is opened; messages name
// the file as `name`. The file is never created: it must exist.
class RecordFile {
 public:
  RecordFile(std::string path, std::string name);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Closes the file; the next access opens it again by its name, so a file
  // replaced or removed meanwhile is seen as it now stands.
  void Close();

  // The length of the open file (opening it first when closed).
  IoResult Length(int64_t* length);
  // Record `number` (from 1) of out.size() bytes, under a read lock.
  IoResult Read(int number, std::span<uint8_t> out);
  // `count` records of `size` bytes from record `first` on, with one lock
  // and one read; `out` receives count * size bytes.
  IoResult ReadRun(int first, int count, int size, std::vector<uint8_t>& out);
  // Record `number` whole, under a write lock.
  IoResult Write(int number, std::span<const uint8_t> record);
  // UpdateRecord's contract, on this open file.
  IoResult Update(int number, std::span<uint8_t> record,
                  const std::function<bool(std::span<uint8_t>)>& change);
  // The whole file, under one read lock on all of it: `out` receives its
  // bytes, or `expected` + 1 of them when it is longer than `expected`, so
  // one read both checks a file's length and reads it.
  IoResult ReadWhole(size_t expected, std::vector<uint8_t>& out);
  // Update of record `number` inside the run of `count` records of `size`
  // bytes from record `first` on, all of which stay write-locked from the
  // read to the write: `run` receives the whole run as it stands after the
  // change, so the other records are read at the same moment as the one
  // written.
  IoResult UpdateInRun(int number, int first, int count, int size,
                       std::vector<uint8_t>& run,
                       const std::function<bool(std::span<uint8_t>)>& change);
  // The run of `count` records of `size` bytes from record `first` on,
  // write-locked from the read to the write: `change` gets the whole run
  // and returns the number of the one record it changed in it, which is
  // written, or 0 to write nothing.
  IoResult UpdateRun(int first, int count, int size, std::vector<uint8_t>& run,
                     const std::function<int(std::span<uint8_t>)>& change);
  // MergeRecord's contract, on this open file.
  IoResult Merge(int number, std::span<const FieldSpan> fields,
                 std::span<const uint8_t> base, std::span<uint8_t> mine);

 private:
  IoResult Open();

  std::string path_;
  std::string name_;
  int fd_ = -1;
  bool writable_ = false;
};

// Reads record `number` (from 1) of `size` bytes into `out`.
IoResult ReadRecord(std::string_view name, int number, std::span<uint8_t> out);

// Writes record `number` (from 1); the file is created when missing.
IoResult WriteRecord(std::string_view name, int number,
                     std::span<const uint8_t> record);

// Reads `count` consecutive records of `size` bytes from record `first` on
// with one open, one lock and one read; `out` receives count * size bytes.
IoResult ReadRecords(std::string_view name, int first, int count, int size,
                     std::vector<uint8_t>& out);

// Changes record `number` in place: under one write lock on its bytes the
// record is read into `record`, `change` edits it, and it is written back
// when `change` returns true. Another node's write can never fall between
// the read and the write. The file must exist and hold the record.
IoResult UpdateRecord(std::string_view name, int number,
                      std::span<uint8_t> record,
                      const std::function<bool(std::span<uint8_t>)>& change);

// UpdateRecord on a file that, when it ends before the record, is first
// made at least `file_size` bytes long, padded with zero bytes and keeping
// what it holds; kMissing when there is no file (none is created).
IoResult UpdateRecordPadded(
    std::string_view name, int number, int64_t file_size,
    std::span<uint8_t> record,
    const std::function<bool(std::span<uint8_t>)>& change);

// Writes into record `number` the fields in which `mine` differs from
// `base` (the record as this program last read or wrote it), under the
// record's write lock, and leaves every other field as the file holds it:
// another node's change to a field this program did not touch survives.
// `mine` receives the record as it now stands in the file. Nothing is
// written when no field differs from the file.
IoResult MergeRecord(std::string_view name, int number,
                     std::span<const FieldSpan> fields,
                     std::span<const uint8_t> base, std::span<uint8_t> mine);

// The whole file split into lines; CR LF, LF and CR each end a line, and a
// last line without an end counts. A Ctrl-Z ends the text, as it ends a DOS
// text file. nullopt when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(std::string_view name);

// The whole file as bytes; nullopt when it cannot be read. A file that
// fits in a page is read with one read, without a question of its length.
std::optional<std::string> ReadWholeFile(std::string_view name);

// The start of a file that is never long when it is what it should be.
struct FileStart {
  std::string bytes;   // the file's bytes, all of them unless `more`
  int64_t length = 0;  // its length; -1 for one that has none (a device)
  bool more = false;   // it holds more than the limit: `bytes` are not all
};
// Reads at most `limit` bytes of the file in one open: a file, device or
// pipe is read no further than one byte past the limit, and only one that
// runs past it is asked its length. nullopt when the file cannot be read.
std::optional<FileStart> ReadFileUpTo(std::string_view name, size_t limit);

// Appends `line` and CR LF in one write under a lock on the whole file,
// creating the file when missing. The line lands whole or not at all: what
// a full disk took of it is cut off again. The file is opened for the line
// and closed after it, which gives the lock back; a file renamed away (a
// log the sysop put aside) gets no more lines. With `content`, the file is
// also read whole, under the same lock, by the same open: it receives the
// file as it stands with the line in.
IoResult AppendTextLine(std::string_view name, std::string_view line,
                        std::string* content = nullptr);

// Whether a replacing write waits for the disk before the rename. The
// rename after a complete write is what keeps a killed program from leaving
// half a file; the wait only adds that the new content survives the machine
// itself going down in the next few seconds.
//
// kSwapped trades the names of the new file and the old one in one step
// and then removes the old one. A kill still leaves the old file or the new
// one, but nothing asks for the new content to reach the disk first (ext4
// does so of its own accord for a file renamed over another, which costs
// as much as the rest of the write): after the machine goes down the file
// may be empty. It is for a file read only while the machine stays up, such
// as a drop file that the BBS reads as soon as the door has exited. Where
// names cannot be traded (some network file systems) it is kRenamed.
enum class Durability { kSynced, kRenamed, kSwapped };

// Replaces the file with `content` through a temporary file and a rename,
// so a crash never leaves half a file: the old file or the new one stands.
// The new file keeps the old one's mode, owner and group where the program
// may set them. A symbolic link stays: its target is replaced beside the
// target. A link to a missing file is refused, never followed.
IoResult WriteWholeFile(std::string_view name, std::string_view content,
                        Durability durability = Durability::kSynced);

// Creates the file with `content` when no file has its name yet: the
// content is written to a temporary file beside it and linked in under the
// name, so the file appears whole or not at all, and of two programs doing
// it at once one creates it and the other gets kExists.
IoResult CreateWholeFile(std::string_view name, std::string_view content);

// A temporary file of a unique name beside `path` (same directory, so a
// rename replaces `path` atomically), created exclusively without following
// links. Removed on destruction unless Commit renamed it into place.
class TempFile {
 public:
  explicit TempFile(const std::string& path);
  // The same, for a caller that has examined the file at `path` already:
  // `old` is its status, or nullptr when nothing has the name; the new file
  // takes its mode and owner from it instead of examining the path again.
  TempFile(const std::string& path, const struct stat* old);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return temp_; }
  // Writes all of `content`; false with errno set on failure.
  bool Write(std::string_view content);
  // Flushes to disk (when kSynced), closes and renames over the target path
  // (with kSwapped: trades names with the file there, then removes it).
  bool Commit(Durability durability = Durability::kSynced);
  // Renames over the target path without a flush, and hands back the
  // descriptor, still open, for the caller to flush and close (-1 with
  // errno set on failure, the file then still temporary).
  int CommitKeepingOpen();
  // Flushes to disk, closes and links the file in under the target path
  // only when nothing has that name (errno EEXIST otherwise).
  bool CommitIfAbsent();

 private:
  TempFile(const std::string& path, const struct stat* old, bool examine);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
  bool replaces_file_ = false;  // a regular file had the path when made
};

// WriteWholeFile in two steps: the temporary file (its mode and owner
// those of the file it replaces) is made at construction, and Replace
// writes it and renames it over the file. A program that must replace a
// file while holding a lock others wait for makes it before taking the
// lock. A ReplacementFile replaces once; unused, its temporary file goes.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string_view name);
  IoResult Replace(std::string_view content,
                   Durability durability = Durability::kSynced);

 private:
  std::string name_;
  IoResult made_;
  std::optional<TempFile> temp_;
};

// Rewrites a whole file under one exclusive lock held from the read to the
// replacing rename, so two programs rewriting it at once take turns and
// neither loses the other's change. `change` gets the current content (""
// for a file that does not exist yet, which is then created) and returns the
// new content, or nullopt to leave the file as it is. The new content goes
// through a temporary file and a rename. A program that waited for the lock
// while another replaced the file takes the lock again on the new file.
// With kSynced the new content is flushed to disk after the lock is given
// up, so no other program waits behind the flush. With `kept`, the old
// file's descriptor (the lock on it still held) and then the new file's are
// added to it and left open for the caller to close; the caller then
// flushes the new one itself, whatever `durability` says.
IoResult RewriteFileLocked(
    std::string_view name,
    const std::function<std::optional<std::string>(const std::string&)>& change,
    Durability durability = Durability::kSynced,
    std::vector<int>* kept = nullptr);

// Makes the file at least `size` bytes long, creating it when missing and
// padding it with zero bytes; what it holds stays in place, so two nodes
// doing this at once lose nothing.
IoResult EnsureFileSize(std::string_view name, int64_t size);

// Removes the file; true when it is gone afterwards.
bool RemoveFile(std::string_view name);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_DOS_FILE_H_
