// A game file of a fixed number of fixed-length records (player.dat,
// cityinfo.dat), opened once and kept open: every access is one pread or
// pwrite of whole records under an fcntl lock on their bytes, so two nodes
// never interleave inside a record. The file must hold exactly its records:
// a file of any other length is damaged or not this game's, and nothing is
// read from it or written into it.
//
// Every failure is false with one message in `err` that names the file.
#ifndef MORV_RECORDS_RECORD_TABLE_H_
#define MORV_RECORDS_RECORD_TABLE_H_

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/record_fields.h"
#include "platform/dos_file.h"
#include "platform/slot_lock.h"
#include "records/game_dir.h"

namespace morv::records {

// The file `kName` of `kCount` records of `kSize` bytes, each a `Rec` with
// the fields `kFields`, put into bytes by `Encode` and read over a record
// by `DecodeOnto`, which keeps the storage of the record's texts: a record
// read again over itself allocates nothing.
template <typename Rec, int kSize, int kCount, const char* kName,
          const auto& kFields, auto Encode, auto DecodeOnto>
class RecordTable {
 public:
  using Record = Rec;

  explicit RecordTable(const GameDir& dir)
      : dir_(dir), file_(dir.PathOf(kName), kName) {}

  // True when the file holds exactly its records. The file is opened again
  // and kept open for the accesses that follow, so a file replaced since is
  // read as it now stands; its length is that of the open file.
  bool CheckLength(std::string* err) {
    file_.Close();
    int64_t length = -1;
    const platform::IoResult opened = file_.Length(&length);
    if (opened.status == platform::IoStatus::kMissing)
      return Fail(err, "the file is missing; run morvcfg to start a new game");
    if (!opened.ok() || length < 0)
      return Fail(err, "the file cannot be examined");
    return LengthIsRight(length, err);
  }

  // CheckLength and ReadAll in one: the file opened again and read whole
  // under one lock, its length told by that read.
  bool CheckAndReadAll(std::vector<Record>* out, std::string* err) {
    file_.Close();
    std::vector<uint8_t> bytes;
    const platform::IoResult read = file_.ReadWhole(kWant, bytes);
    if (read.status == platform::IoStatus::kMissing)
      return Fail(err, "the file is missing; run morvcfg to start a new game");
    if (!read.ok()) return Done(read, err);
    int64_t length = static_cast<int64_t>(bytes.size());
    // A longer file is examined for its length, to be told.
    if (length > kWant && !file_.Length(&length).ok())
      return Fail(err, "the file cannot be examined");
    if (!LengthIsRight(length, err)) return false;
    Decoded(bytes, out);
    return true;
  }

  // The process that holds a lock on record `number` now, nullopt when
  // none does: asked before an access, to tell whom it would wait for. The
  // question opens the file anew and closes it, which drops any lock this
  // process holds on the file; it holds none between accesses.
  std::optional<pid_t> LockHolder(int number) const {
    return platform::RangeLockHolder(
        dir_.PathOf(kName), static_cast<off_t>(number - 1) * kSize, kSize);
  }

  // Record `number` (1 to kCount).
  bool Read(int number, Record* out, std::string* err) {
    if (!Numbered(number, err)) return false;
    Bytes bytes{};
    if (!Done(file_.Read(number, bytes), err)) return false;
    DecodeOnto(bytes, *out);
    return true;
  }

  // Every record, with one lock and one read.
  bool ReadAll(std::vector<Record>* out, std::string* err) {
    std::vector<uint8_t> bytes;
    if (!Done(file_.ReadRun(1, kCount, kSize, bytes), err)) return false;
    Decoded(bytes, out);
    return true;
  }

  // Record `number` written whole.
  bool Write(int number, const Record& record, std::string* err) {
    if (!Numbered(number, err)) return false;
    const Bytes bytes = Encode(record);
    return Done(file_.Write(number, bytes), err);
  }

  // Changes record `number` under one write lock: `change` gets the record
  // as the file holds it and returns true to keep its changes. Only the
  // fields it changed are written, and nothing when none changed: another
  // writer's change can never fall between the read and the write.
  bool Update(int number, const std::function<bool(Record&)>& change,
              std::string* err) {
    if (!Numbered(number, err)) return false;
    Bytes bytes{};
    return Done(file_.Update(number, bytes,
                             [&](std::span<uint8_t> raw) {
                               Bytes read;
                               std::copy(raw.begin(), raw.end(), read.begin());
                               Record record = Decode(read);
                               if (!change(record)) return false;
                               return MergeChangedFields(kFields, read,
                                                         Encode(record), raw);
                             }),
                err);
  }

  // Every record of the file as it was read, decoded only when asked for:
  // a look through all of them holds one decoded record at a time.
  class Run {
   public:
    explicit Run(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // Record `number` (1 to kCount), decoded over `*out`: a look-through
    // that reuses one record allocates nothing while the whole file's
    // bytes lie above everything else on the heap.
    void Get(int number, Record* out) const {
      DecodeOnto(
          std::span<const uint8_t, kSize>(
              bytes_.data() + static_cast<size_t>(number - 1) * kSize, kSize),
          *out);
    }

   private:
    std::span<const uint8_t> bytes_;
  };

  // Update over the whole file: every record stays write-locked while
  // `change` looks through them; it returns the number of the one record
  // it changed and puts that record in `*changed` (the caller's, made
  // before the run is read and so below it on the heap), whose changed
  // fields are written, or returns 0 to write nothing.
  bool UpdateAll(const std::function<int(const Run&, Record*)>& change,
                 Record* changed, std::string* err) {
    std::vector<uint8_t> run;
    return Done(file_.UpdateRun(
                    1, kCount, kSize, run,
                    [&](std::span<uint8_t> raw) {
                      const int number = change(Run(raw), changed);
                      if (number < 1 || number > kCount) return 0;
                      const size_t at = static_cast<size_t>(number - 1) * kSize;
                      Bytes read;
                      std::copy_n(raw.begin() + at, kSize, read.begin());
                      const Bytes wanted = Encode(*changed);
                      std::span<uint8_t> record = raw.subspan(at, kSize);
                      return MergeChangedFields(kFields, read, wanted, record)
                                 ? number
                                 : 0;
                    }),
                err);
  }

  // Writes into record `number` the fields in which `*mine` differs from
  // `base` (the record as this program last read or wrote it), and leaves
  // every other field as the file holds it. `*mine` receives the record as
  // it now stands in the file.
  bool Merge(int number, const Record& base, Record* mine, std::string* err) {
    if (!Numbered(number, err)) return false;
    const Bytes base_bytes = Encode(base);
    Bytes mine_bytes = Encode(*mine);
    if (!Done(file_.Merge(number, kFields, base_bytes, mine_bytes), err))
      return false;
    DecodeOnto(mine_bytes, *mine);
    return true;
  }

  // Merge, unless `refuse` is true of the record as the file holds it: the
  // question is asked under the same write lock as the merge, so nothing
  // can change the answer before the write. A refused merge writes nothing,
  // leaves `*mine` as it is and sets `*refused`.
  bool MergeUnless(int number, const Record& base, Record* mine,
                   const std::function<bool(const Record&)>& refuse,
                   bool* refused, std::string* err) {
    if (!Numbered(number, err)) return false;
    *refused = false;
    const Bytes base_bytes = Encode(base);
    const Bytes mine_bytes = Encode(*mine);
    Bytes bytes{};
    if (!Done(file_.Update(number, bytes,
                           [&](std::span<uint8_t> raw) {
                             Bytes read;
                             std::copy(raw.begin(), raw.end(), read.begin());
                             if (refuse(Decode(read))) {
                               *refused = true;
                               return false;
                             }
                             return MergeChangedFields(kFields, base_bytes,
                                                       mine_bytes, raw);
                           }),
              err))
      return false;
    if (!*refused) DecodeOnto(bytes, *mine);
    return true;
  }

  // Merge for a record some of whose fields are counts that several
  // writers change at once (troops in a base, a cache): each field of
  // `counters` (four-byte numbers) gets the change `*mine` made to `base`'s
  // figure added to the figure in the file, so that two nodes' changes add
  // up and a stale figure is never written. Every other field is merged as
  // by Merge.
  //
  // With `all`, every record of the file stays locked from the read to the
  // write and `*all` receives them as they then stand, the merged one
  // included: one lock for a save and a look at the whole file.
  bool MergeCounting(int number, std::span<const FieldSpan> counters,
                     const Record& base, Record* mine, std::string* err,
                     std::vector<Record>* all = nullptr) {
    if (!Numbered(number, err)) return false;
    const Bytes base_bytes = Encode(base);
    Bytes mine_bytes = Encode(*mine);
    // The counters of `mine` are taken out of the plain merge and added in
    // by their change.
    for (const FieldSpan& f : counters)
      std::copy_n(base_bytes.begin() + f.offset, f.length,
                  mine_bytes.begin() + f.offset);
    const Bytes wanted = Encode(*mine);
    // A record this program has not changed gets nothing written, whatever
    // the file holds: it is only read, under a read lock, which other
    // nodes saving unchanged records share.
    if (wanted == base_bytes) {
      if (all != nullptr) {
        if (!ReadAll(all, err)) return false;
        *mine = (*all)[static_cast<size_t>(number - 1)];
        return true;
      }
      return Read(number, mine, err);
    }
    auto merge = [&](std::span<uint8_t> raw) {
      bool changed = MergeChangedFields(kFields, base_bytes, mine_bytes, raw);
      for (const FieldSpan& f : counters) {
        const int64_t change =
            static_cast<int64_t>(Int32At(wanted.data() + f.offset)) -
            Int32At(base_bytes.data() + f.offset);
        if (change == 0) continue;
        const int64_t sum = Int32At(raw.data() + f.offset) + change;
        PutInt32(raw.data() + f.offset,
                 static_cast<int32_t>(
                     std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
        changed = true;
      }
      return changed;
    };
    if (all != nullptr) {
      std::vector<uint8_t> run;
      if (!Done(file_.UpdateInRun(number, 1, kCount, kSize, run, merge), err))
        return false;
      Decoded(run, all);
      *mine = (*all)[static_cast<size_t>(number - 1)];
      return true;
    }
    Bytes bytes{};
    if (!Done(file_.Update(number, bytes, merge), err)) return false;
    DecodeOnto(bytes, *mine);
    return true;
  }

  // Replaces the whole file with `records` (kCount of them) through a
  // temporary file and a rename, so a failed write leaves the old file.
  bool Replace(const std::vector<Record>& records, std::string* err) {
    std::string content;
    content.reserve(records.size() * kSize);
    for (const Record& record : records) {
      const Bytes bytes = Encode(record);
      content.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    file_.Close();
    const platform::IoResult written =
        platform::WriteWholeFile(dir_.PathOf(kName), content);
    if (written.ok()) return true;
    *err = dir_.Message(written, kName);
    return false;
  }

 private:
  using Bytes = std::array<uint8_t, kSize>;
  static Record Decode(std::span<const uint8_t, kSize> bytes) {
    Record record;
    DecodeOnto(bytes, record);
    return record;
  }
  static constexpr int64_t kWant = static_cast<int64_t>(kSize) * kCount;

  bool LengthIsRight(int64_t length, std::string* err) {
    if (length == kWant) return true;
    return Fail(err, "the file holds " + std::to_string(length) +
                         " bytes, not the " + std::to_string(kWant) + " of " +
                         std::to_string(kCount) + " records of " +
                         std::to_string(kSize) + " bytes; it is damaged");
  }

  // The records of `bytes`, the whole file's, over those `out` holds.
  static void Decoded(const std::vector<uint8_t>& bytes,
                      std::vector<Record>* out) {
    out->resize(kCount);
    for (int n = 0; n < kCount; ++n)
      DecodeOnto(
          std::span<const uint8_t, kSize>(bytes.data() + n * kSize, kSize),
          (*out)[static_cast<size_t>(n)]);
  }

  // A four-byte little-endian number, as the records store them.
  static int32_t Int32At(const uint8_t* at) {
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) |
                                static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 |
                                static_cast<uint32_t>(at[3]) << 24);
  }
  static void PutInt32(uint8_t* at, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
  }

  bool Fail(std::string* err, const std::string& what) {
    *err = std::string(kName) + ": " + what;
    return false;
  }
  bool Numbered(int number, std::string* err) {
    if (number >= 1 && number <= kCount) return true;
    return Fail(err, "there is no record " + std::to_string(number));
  }
  static bool Done(const platform::IoResult& result, std::string* err) {
    if (result.ok()) return true;
    *err = result.message;
    return false;
  }

  GameDir dir_;
  platform::RecordFile file_;
};

}  // namespace morv::records

#endif  // MORV_RECORDS_RECORD_TABLE_H_
