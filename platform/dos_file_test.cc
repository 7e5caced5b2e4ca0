#include "platform/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scoped_dir.h"

namespace morv::platform {
namespace {

namespace fs = std::filesystem;

// Each test has a fresh empty directory of its own; names are given
// inside it with P.
class DosFileTest : public ::testing::Test {
 protected:
  test::ScopedDir dir_{"dos_file"};

  std::string P(const std::string& name) const {
    return dir_.path().string() + "/" + name;
  }
  void Make(const std::string& name, const std::string& content = "") {
    std::ofstream(P(name), std::ios::binary) << content;
  }
  std::string Content(const std::string& name) {
    std::ifstream in(P(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the test directory.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(DosFileTest, ResolvesNamesAsDosDoes) {
  Make("morv.cfg");
  Make("newsg");
  Make("News");
  Make("news");
  fs::create_directories(P("data/Sub"));
  Make("data/cities.dat");
  Make("data/Sub/player.dat");
  struct Case {
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"MORV.CFG", "morv.cfg"},
      {"morv.cfg", "morv.cfg"},
      {"Morv.Cfg", "morv.cfg"},
      {"MORV.CFG ", "morv.cfg"},  // trailing blanks are dropped
      {"NEWSG.", "newsg"},        // a trailing dot is an empty extension
      {"News", "News"},           // an exact match wins
      {"news", "news"},
      {"DATA\\CITIES.DAT", "data/cities.dat"},
      {"DATA/CITIES.DAT", "data/cities.dat"},
      {"data\\sub\\PLAYER.DAT", "data/Sub/player.dat"},
      {".\\MORV.CFG", "./morv.cfg"},
      {"NEW.DAT", "NEW.DAT"},  // a missing file keeps its spelling
      {"DATA\\NEW.DAT", "data/NEW.DAT"},
      {"NODIR\\X.DAT", "NODIR/X.DAT"},
      {"MORV.CF", "MORV.CF"},
      {"MORV.CFGX", "MORV.CFGX"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P(c.want), ResolveDosPath(P(c.name))) << '"' << c.name << '"';
}

TEST_F(DosFileTest, ResolvesUnderAnAbsoluteDirectory) {
  Make("morv.cfg");
  EXPECT_EQ((dir_.path() / "morv.cfg").string(),
            ResolveDosPath((dir_.path() / "MORV.CFG").string()));
}

TEST_F(DosFileTest, ExistsAndLength) {
  Make("score.dat", "12345");
  fs::create_directory(P("gfiles"));
  EXPECT_TRUE(FileExists(P("SCORE.DAT")));
  EXPECT_TRUE(FileExists(P("GFILES")));
  EXPECT_FALSE(FileExists(P("MISSING.DAT")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(5, FileLength(P("Score.Dat")));
  EXPECT_EQ(-1, FileLength(P("MISSING.DAT")));
  Make("empty");
  EXPECT_EQ(0, FileLength(P("EMPTY")));
}

std::vector<uint8_t> Record(uint8_t first, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

TEST_F(DosFileTest, RecordsRoundTripAtTheirOffsets) {
  const size_t size = 7;
  std::vector<uint8_t> one = Record(0x10, size), three = Record(0xA0, size);
  ASSERT_TRUE(WriteRecord(P("records.dat"), 1, one).ok());
  ASSERT_TRUE(WriteRecord(P("RECORDS.DAT"), 3, three).ok());
  EXPECT_EQ(std::set<std::string>{"records.dat"}, Entries());

  std::string content = Content("records.dat");
  ASSERT_EQ(3 * size, content.size());
  EXPECT_EQ(std::string(one.begin(), one.end()), content.substr(0, size));
  EXPECT_EQ(std::string(size, '\0'), content.substr(size, size));
  EXPECT_EQ(std::string(three.begin(), three.end()), content.substr(2 * size));

  std::vector<uint8_t> got(size);
  ASSERT_TRUE(ReadRecord(P("Records.Dat"), 3, got).ok());
  EXPECT_EQ(three, got);
  ASSERT_TRUE(ReadRecord(P("records.dat"), 1, got).ok());
  EXPECT_EQ(one, got);

  std::vector<uint8_t> changed = Record(0x55, size);  // rewrite in place
  ASSERT_TRUE(WriteRecord(P("records.dat"), 1, changed).ok());
  EXPECT_EQ(3 * size, Content("records.dat").size());
  ASSERT_TRUE(ReadRecord(P("records.dat"), 1, got).ok());
  EXPECT_EQ(changed, got);
  ASSERT_TRUE(ReadRecord(P("records.dat"), 3, got).ok());
  EXPECT_EQ(three, got);
}

TEST_F(DosFileTest, WriteRecordCreatesAMissingFile) {
  std::vector<uint8_t> two = Record(1, 4);
  IoResult result = WriteRecord(P("NEW.DAT"), 2, two);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ("", result.message);
  EXPECT_EQ(std::string("\0\0\0\0\1\2\3\4", 8), Content("NEW.DAT"));

  IoResult no_dir = WriteRecord(P("NODIR\\NEW.DAT"), 1, two);
  EXPECT_EQ(IoStatus::kFailed, no_dir.status);
  EXPECT_NE(std::string::npos, no_dir.message.find("NEW.DAT"))
      << no_dir.message;
}

TEST_F(DosFileTest, ReadRecordOfAMissingFile) {
  std::vector<uint8_t> got(4);
  IoResult result = ReadRecord(P("PLAYER.DAT"), 1, got);
  EXPECT_EQ(IoStatus::kMissing, result.status);
  EXPECT_NE(std::string::npos, result.message.find("PLAYER.DAT"))
      << result.message;
  EXPECT_FALSE(FileExists(P("PLAYER.DAT")));  // reading creates nothing
}

// A file of two records cut at every length: a record reads whole or not
// at all.
TEST_F(DosFileTest, TruncatedFileReadsShortRecords) {
  const size_t size = 5;
  std::string whole = "ABCDEabcde";
  for (size_t length = 0; length <= 2 * size; ++length) {
    Make("cut.dat", whole.substr(0, length));
    std::vector<uint8_t> got(size);
    IoResult first = ReadRecord(P("CUT.DAT"), 1, got);
    if (length >= size) {
      EXPECT_TRUE(first.ok()) << length << ": " << first.message;
      EXPECT_EQ("ABCDE", std::string(got.begin(), got.end())) << length;
    } else {
      EXPECT_EQ(IoStatus::kShort, first.status) << length;
    }
    IoResult second = ReadRecord(P("CUT.DAT"), 2, got);
    if (length == 2 * size) {
      EXPECT_TRUE(second.ok()) << length << ": " << second.message;
      EXPECT_EQ("abcde", std::string(got.begin(), got.end()));
    } else {
      EXPECT_EQ(IoStatus::kShort, second.status) << length;
      EXPECT_NE(std::string::npos, second.message.find("CUT.DAT"))
          << second.message;
    }
    EXPECT_EQ(IoStatus::kShort, ReadRecord(P("CUT.DAT"), 3, got).status)
        << length;
  }
}

TEST_F(DosFileTest, ReadsTextLines) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF only", "one\ntwo\n", {"one", "two"}},
      {"no final line end", "one\r\ntwo", {"one", "two"}},
      {"empty lines kept", "one\r\n\r\n\nfour\r\n", {"one", "", "", "four"}},
      {"blanks kept", " a \r\n", {" a "}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    Make("text.txt", c.content);
    auto lines = ReadTextLines(P("TEXT.TXT"));
    ASSERT_TRUE(lines.has_value()) << c.name;
    EXPECT_EQ(c.want, *lines) << c.name;
  }
  EXPECT_FALSE(ReadTextLines(P("MISSING.TXT")).has_value());
}

// Whole reads around the first read's page: a file that fills it exactly,
// one a byte past it, and one many pages long all come back whole, and a
// limit inside a long file still tells the file's length.
TEST_F(DosFileTest, ReadsFilesWholeAcrossTheFirstRead) {
  for (size_t length : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096},
                        size_t{4097}, size_t{8192}, size_t{100000}}) {
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i)
      text[i] = static_cast<char>('a' + i % 26);
    Make("big.txt", text);
    EXPECT_EQ(text, ReadWholeFile(P("big.txt")).value_or("none")) << length;
    auto up_to = ReadFileUpTo(P("BIG.TXT"), 65536);
    ASSERT_TRUE(up_to.has_value()) << length;
    EXPECT_EQ(length > 65536, up_to->more) << length;
    EXPECT_EQ(static_cast<int64_t>(length), up_to->length) << length;
    EXPECT_EQ(text.substr(0, 65536), up_to->bytes) << length;
  }
}

// A limited read takes a short file whole, tells a long one by its length
// after reading no further than the limit, and stops a device that never
// ends one byte past the limit.
TEST_F(DosFileTest, ReadsAFileUpToALimit) {
  Make("drop.sys", "abcdef");
  auto fits = ReadFileUpTo(P("DROP.SYS"), 6);
  ASSERT_TRUE(fits.has_value());
  EXPECT_EQ("abcdef", fits->bytes);
  EXPECT_EQ(6, fits->length);
  EXPECT_FALSE(fits->more);

  auto over = ReadFileUpTo(P("DROP.SYS"), 5);
  ASSERT_TRUE(over.has_value());
  EXPECT_TRUE(over->more);
  EXPECT_EQ(6, over->length);
  EXPECT_EQ("abcde", over->bytes);

  auto endless = ReadFileUpTo("/dev/zero", 10000);
  ASSERT_TRUE(endless.has_value());
  EXPECT_TRUE(endless->more);
  EXPECT_EQ(-1, endless->length);
  EXPECT_EQ(std::string(10000, '\0'), endless->bytes);

  EXPECT_FALSE(ReadFileUpTo(P("MISSING.SYS"), 10).has_value());
}

TEST_F(DosFileTest, AppendTextLineEndsWithCrLf) {
  ASSERT_TRUE(AppendTextLine(P("NEWS.TXT"), "first").ok());
  EXPECT_EQ("first\r\n", Content("NEWS.TXT"));
  ASSERT_TRUE(AppendTextLine(P("news.txt"), "").ok());
  ASSERT_TRUE(AppendTextLine(P("News.Txt"), "third").ok());
  EXPECT_EQ("first\r\n\r\nthird\r\n", Content("NEWS.TXT"));
  EXPECT_EQ(std::set<std::string>{"NEWS.TXT"}, Entries());
}

TEST_F(DosFileTest, KeptNamesFollowAFileRenamedOrCreatedMeanwhile) {
  KeepResolvedNames(true);
  Make("MORVG", "art");
  EXPECT_EQ(P("MORVG"), ResolveDosPath(P("morvG")));
  // Renamed under another case: the remembered name fails to open and is
  // looked up again.
  fs::rename(P("MORVG"), P("Morvg"));
  EXPECT_EQ("art", ReadWholeFile(P("morvG")).value_or("none"));
  // A name missing at its first lookup is kept as spelled; the file made
  // under it later is the one opened.
  EXPECT_FALSE(ReadWholeFile(P("news.dat")).has_value());
  Make("news.dat", "news");
  EXPECT_EQ("news", ReadWholeFile(P("news.dat")).value_or("none"));
  KeepResolvedNames(false);
  EXPECT_EQ(P("Morvg"), ResolveDosPath(P("MORVG")));
}

TEST_F(DosFileTest,
       KeptNamesOpenWhatTheDirectoryListsAndCreateOnlyTheUnlisted) {
  KeepResolvedNames(true);
  Make("MORVG", "art");
  Make("morv.cfg", "cfg\r\n");
  Make("Old.Txt", "old");
  // The first miss reads the directory; the names after it are opened as
  // that read lists them.
  EXPECT_EQ("art", ReadWholeFile(P("morvG")).value_or("none"));
  ASSERT_TRUE(AppendTextLine(P("MORV.CFG"), "more").ok());
  ASSERT_TRUE(AppendTextLine(P("morv.log"), "start").ok());
  EXPECT_FALSE(ReadWholeFile(P("morvfood.dat")).has_value());
  // A file made under its own spelling after the directory was read is
  // still found.
  Make("news.dat", "news");
  EXPECT_EQ("news", ReadWholeFile(P("news.dat")).value_or("none"));
  // A listed file renamed under another case since is looked up afresh.
  fs::rename(P("Old.Txt"), P("OLD.TXT"));
  EXPECT_EQ("old", ReadWholeFile(P("old.txt")).value_or("none"));
  EXPECT_EQ("cfg\r\nmore\r\n", Content("morv.cfg"));
  EXPECT_EQ("start\r\n", Content("morv.log"));
  EXPECT_EQ((std::set<std::string>{"MORVG", "morv.cfg", "morv.log", "news.dat",
                                   "OLD.TXT"}),
            Entries());
  KeepResolvedNames(false);
}

// A name in capitals, as DOS keeps them, is found without reading the
// directory: a file made later under another case is still found by the
// one read that its own miss makes.
TEST_F(DosFileTest, CapitalsAreTriedBeforeTheDirectoryIsRead) {
  KeepResolvedNames(true);
  Make("MORVG", "art");
  EXPECT_EQ("art", ReadWholeFile(P("morvG")).value_or("none"));
  EXPECT_TRUE(FileExists(P("Morvg")));
  Make("Late.Txt", "late");
  EXPECT_EQ("late", ReadWholeFile(P("late.txt")).value_or("none"));
  KeepResolvedNames(false);
}

// A file made when it is missing is made under the name as spelled only
// when no case of it exists: one in capitals or in mixed case is the one
// written, whether names are kept for the visit or not.
TEST_F(DosFileTest, AppendGoesToTheFileOfAnyCase) {
  struct Case {
    bool keep;
    const char* on_disk;  // "" for none
    const char* written;
  };
  const Case cases[] = {
      {false, "MORV.LOG", "MORV.LOG"}, {true, "MORV.LOG", "MORV.LOG"},
      {false, "Morv.Log", "Morv.Log"}, {true, "Morv.Log", "Morv.Log"},
      {false, "", "morv.log"},         {true, "", "morv.log"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : Entries()) fs::remove(P(name));
    if (*c.on_disk) Make(c.on_disk, "old\r\n");
    KeepResolvedNames(c.keep);
    ASSERT_TRUE(AppendTextLine(P("morv.log"), "new").ok()) << c.on_disk;
    EXPECT_EQ((std::set<std::string>{c.written}), Entries())
        << c.on_disk << " " << c.keep;
    EXPECT_EQ(std::string(*c.on_disk ? "old\r\n" : "") + "new\r\n",
              Content(c.written))
        << c.on_disk << " " << c.keep;
    KeepResolvedNames(false);
  }
}

TEST_F(DosFileTest, ExistsAsSpelledOrInAnotherCase) {
  Make("NEWS.DAT");
  struct Case {
    bool keep;
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {false, "NEWS.DAT", true},  {false, "news.dat", true},
      {false, "NEWS.DAT.", true}, {false, "NEWS.DA", false},
      {true, "NEWS.DAT", true},   {true, "news.dat", true},
      {true, "nEWS.DAT", true},   {true, "MISSING", false},
  };
  for (const Case& c : cases) {
    KeepResolvedNames(c.keep);
    EXPECT_EQ(c.exists, FileExists(P(c.name))) << c.name << " " << c.keep;
    // Asked again, from what was remembered.
    EXPECT_EQ(c.exists, FileExists(P(c.name))) << c.name << " " << c.keep;
  }
  KeepResolvedNames(true);
  ASSERT_TRUE(FileExists(P("news.dat")));
  fs::remove(P("NEWS.DAT"));
  EXPECT_FALSE(FileExists(P("news.dat"))) << "a remembered name is examined";
  KeepResolvedNames(false);
}

// An append that reads gives the whole file with its own line at the end,
// whatever its length (across the first read's page) and under any case
// of the name; a missing file is made with the line alone.
TEST_F(DosFileTest, AppendThatReadsGivesTheFileWithTheLineIn) {
  for (size_t length : {size_t{0}, size_t{10}, size_t{4094}, size_t{9000}}) {
    const std::string before(length, 'n');
    Make("NEWS.DAT", before);
    std::string content = "left over";
    ASSERT_TRUE(AppendTextLine(P("news.dat"), "mine", &content).ok());
    EXPECT_EQ(before + "mine\r\n", content) << length;
    EXPECT_EQ(content, Content("NEWS.DAT")) << length;
  }
  std::string content;
  ASSERT_TRUE(AppendTextLine(P("new.dat"), "first", &content).ok());
  EXPECT_EQ("first\r\n", content);
  EXPECT_EQ("first\r\n", Content("new.dat"));
}

TEST_F(DosFileTest, AppendedLinesGoToTheFileUnderAnyCaseAndFreeItsLock) {
  Make("MORV.LOG", "old\r\n");
  ASSERT_TRUE(AppendTextLine(P("morv.log"), "start").ok());
  ASSERT_TRUE(AppendTextLine(P("morv.log"), "end").ok());
  EXPECT_EQ("old\r\nstart\r\nend\r\n", Content("MORV.LOG"));
  ASSERT_TRUE(AppendTextLine(P("other.log"), "elsewhere").ok());
  EXPECT_EQ("elsewhere\r\n", Content("other.log"));
  EXPECT_EQ((std::set<std::string>{"MORV.LOG", "other.log"}), Entries());
  // The lock went with the close: another process may lock the file now.
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(P("MORV.LOG").c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    _exit(fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DosFileTest, ReplacementFileIsMadeBeforeItReplaces) {
  Make("bulletin.txt", "old");
  chmod(P("bulletin.txt").c_str(), 0640);
  {
    ReplacementFile unused(P("BULLETIN.TXT"));
    EXPECT_EQ(2u, Entries().size());
  }
  EXPECT_EQ(std::set<std::string>{"bulletin.txt"}, Entries());
  ReplacementFile file(P("BULLETIN.TXT"));
  Make("bulletin.txt", "changed after the temporary file was made");
  ASSERT_TRUE(file.Replace("new").ok());
  EXPECT_EQ("new", Content("bulletin.txt"));
  EXPECT_EQ(std::set<std::string>{"bulletin.txt"}, Entries());
  struct stat st {};
  ASSERT_EQ(0, stat(P("bulletin.txt").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_FALSE(file.Replace("twice").ok());
  EXPECT_EQ("new", Content("bulletin.txt"));
}

TEST_F(DosFileTest, WriteWholeFileReplacesContent) {
  Make("bulletin.txt", "an old and longer bulletin\r\n");
  IoResult result = WriteWholeFile(P("BULLETIN.TXT"), "new\r\n");
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ("new\r\n", Content("bulletin.txt"));
  EXPECT_EQ(std::set<std::string>{"bulletin.txt"}, Entries());

  ASSERT_TRUE(WriteWholeFile(P("SCORES.TXT"), "").ok());
  EXPECT_EQ(0, FileLength(P("scores.txt")));
  EXPECT_EQ((std::set<std::string>{"SCORES.TXT", "bulletin.txt"}), Entries());

  auto back = ReadWholeFile(P("Bulletin.Txt"));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ("new\r\n", *back);
  EXPECT_FALSE(ReadWholeFile(P("MISSING.TXT")).has_value());
}

TEST_F(DosFileTest, RemoveFile) {
  Make("old.dat", "x");
  Make("keep.dat", "x");
  EXPECT_TRUE(RemoveFile(P("OLD.DAT")));
  EXPECT_EQ(std::set<std::string>{"keep.dat"}, Entries());
  EXPECT_TRUE(RemoveFile(P("OLD.DAT")));  // already gone
}

TEST_F(DosFileTest, WholeFileWritesLeaveNoTemporaryFiles) {
  Make("BULLETIN.TXT", "old");
  // A file in the way of a fixed temporary name must not matter.
  Make("BULLETIN.TXT.new", "someone else's");
  ASSERT_TRUE(WriteWholeFile(P("bulletin.txt"), "new").ok());
  EXPECT_EQ("new", Content("BULLETIN.TXT"));
  EXPECT_EQ("someone else's", Content("BULLETIN.TXT.new"));
  EXPECT_EQ((std::set<std::string>{"BULLETIN.TXT", "BULLETIN.TXT.new"}),
            Entries());
}

// Names traded with the old file: the new content has the name, the old
// file is gone, and a directory that took the name meanwhile keeps it.
TEST_F(DosFileTest, SwappedWritesReplaceOnlyAFile) {
  Make("DOOR.SYS", "old\r\n");
  IoResult result =
      WriteWholeFile(P("door.sys"), "new\r\n", Durability::kSwapped);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ("new\r\n", Content("DOOR.SYS"));
  EXPECT_EQ(std::set<std::string>{"DOOR.SYS"}, Entries());

  // No file to trade with: the new one is renamed in.
  ASSERT_TRUE(
      WriteWholeFile(P("DORINFO1.DEF"), "x", Durability::kSwapped).ok());
  EXPECT_EQ("x", Content("DORINFO1.DEF"));

  {
    TempFile temp(P("DOOR.SYS"));
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(temp.Write("newer\r\n"));
    fs::remove(P("DOOR.SYS"));
    fs::create_directory(P("DOOR.SYS"));
    Make("DOOR.SYS/inside", "kept");
    EXPECT_FALSE(temp.Commit(Durability::kSwapped));
  }
  EXPECT_TRUE(fs::is_directory(P("DOOR.SYS")));
  EXPECT_EQ("kept", Content("DOOR.SYS/inside"));
  EXPECT_EQ((std::set<std::string>{"DOOR.SYS", "DORINFO1.DEF"}), Entries());
}

TEST_F(DosFileTest, CreateWholeFileCreatesOnlyAMissingFile) {
  ASSERT_TRUE(CreateWholeFile(P("DATES.DAT"), "first").ok());
  IoResult again = CreateWholeFile(P("dates.dat"), "second");
  EXPECT_EQ(IoStatus::kExists, again.status) << again.message;
  EXPECT_EQ("first", Content("DATES.DAT"));
  EXPECT_EQ(std::set<std::string>{"DATES.DAT"}, Entries())
      << "no temporary file is left";
}

TEST_F(DosFileTest, AnUncommittedTemporaryFileIsRemoved) {
  {
    TempFile temp(P("target"));
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(temp.Write("half"));
    EXPECT_EQ(1u, Entries().size());
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(DosFileTest, ReadRecordsReadsARunOfRecords) {
  Make("r.dat", "aaaabbbbcccc");
  std::vector<uint8_t> out;
  ASSERT_TRUE(ReadRecords(P("R.DAT"), 2, 2, 4, out).ok());
  EXPECT_EQ("bbbbcccc", std::string(out.begin(), out.end()));
  EXPECT_EQ(IoStatus::kShort, ReadRecords(P("r.dat"), 2, 3, 4, out).status);
  EXPECT_EQ(IoStatus::kMissing,
            ReadRecords(P("none.dat"), 1, 1, 4, out).status);
}

TEST_F(DosFileTest, UpdateRecordWritesOnlyWhenChanged) {
  Make("r.dat", "aaaabbbb");
  std::array<uint8_t, 4> record{};
  ASSERT_TRUE(UpdateRecord(P("r.dat"), 2, record, [](std::span<uint8_t> r) {
                r[0] = 'X';
                return true;
              }).ok());
  EXPECT_EQ("aaaaXbbb", Content("r.dat"));
  ASSERT_TRUE(UpdateRecord(P("r.dat"), 1, record, [](std::span<uint8_t> r) {
                r[0] = 'Y';
                return false;
              }).ok());
  EXPECT_EQ("aaaaXbbb", Content("r.dat"));
  EXPECT_EQ(IoStatus::kShort,
            UpdateRecord(P("r.dat"), 3, record, [](std::span<uint8_t>) {
              return true;
            }).status);
  EXPECT_EQ("aaaaXbbb", Content("r.dat"));
}

TEST_F(DosFileTest, EnsureFileSizePadsAndKeepsWhatIsThere) {
  ASSERT_TRUE(EnsureFileSize(P("dates.dat"), 4).ok());
  EXPECT_EQ(std::string(4, '\0'), Content("dates.dat"));
  Make("dates.dat", "ab");
  ASSERT_TRUE(EnsureFileSize(P("DATES.DAT"), 4).ok());
  EXPECT_EQ(std::string("ab\0\0", 4), Content("dates.dat"));
  Make("dates.dat", "abcdef");
  ASSERT_TRUE(EnsureFileSize(P("dates.dat"), 4).ok());
  EXPECT_EQ("abcdef", Content("dates.dat")) << "a longer file is left alone";
}

TEST_F(DosFileTest, MergeRecordKeepsAnotherWritersFields) {
  // Two 2-byte fields. This program read "ab|cd" and changed the first
  // field; meanwhile another node changed the second.
  static constexpr FieldSpan kFields[] = {{0, 2}, {2, 2}};
  Make("r.dat", "abZZ");
  const std::array<uint8_t, 4> base{'a', 'b', 'c', 'd'};
  std::array<uint8_t, 4> mine{'a', 'Q', 'c', 'd'};
  ASSERT_TRUE(MergeRecord(P("r.dat"), 1, kFields, base, mine).ok());
  EXPECT_EQ("aQZZ", Content("r.dat"));
  EXPECT_EQ("aQZZ", std::string(mine.begin(), mine.end()));
}

// Replacing writes through a temporary file and a rename: what becomes of
// the file's mode and of symbolic links.
TEST_F(DosFileTest, ReplacingWritesKeepModesAndFollowOnlyLiveLinks) {
  const std::string dir = dir_.path().string();
  const std::string file = dir + "/DOOR.SYS";
  const auto mode = [](const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
  };
  const auto whole = [](const std::string& path) {
    return WriteWholeFile(path, "new\r\n").ok();
  };
  const auto locked = [](const std::string& path) {
    return RewriteFileLocked(
               path,
               [](const std::string& old) {
                 return std::optional<std::string>(old + "new\r\n");
               })
        .ok();
  };
  const auto swapped = [](const std::string& path) {
    return WriteWholeFile(path, "new\r\n", Durability::kSwapped).ok();
  };
  for (const auto& write : {std::function<bool(const std::string&)>(whole),
                            std::function<bool(const std::string&)>(locked),
                            std::function<bool(const std::string&)>(swapped)}) {
    // A private file stays private.
    Make("DOOR.SYS");
    chmod(file.c_str(), 0600);
    ASSERT_TRUE(write(file));
    EXPECT_EQ(0600u, mode(file));
    EXPECT_EQ("new\r\n", Content("DOOR.SYS"));
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(write(file));
    EXPECT_EQ(0640u, mode(file));
    fs::remove(file);

    // A link to a file elsewhere: the link stays, its target is replaced
    // in the target's own directory.
    fs::create_directory(dir + "/elsewhere");
    const std::string target = dir + "/elsewhere/morv.scr";
    Make("elsewhere/morv.scr");
    chmod(target.c_str(), 0640);
    fs::create_symlink(target, dir + "/link");
    ASSERT_TRUE(write(dir + "/link"));
    EXPECT_TRUE(fs::is_symlink(dir + "/link"));
    EXPECT_EQ("new\r\n", Content("elsewhere/morv.scr"));
    EXPECT_EQ(0640u, mode(target));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir + "/elsewhere"),
                               fs::directory_iterator()));

    // A link to nothing is refused and creates nothing.
    fs::remove(target);
    EXPECT_FALSE(write(dir + "/link"));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(dir + "/link"));
    fs::remove(dir + "/link");
    fs::remove_all(dir + "/elsewhere");
  }
}

// A rewrite that hands its descriptors back: the old file still locked and
// open (gone from the directory), the new one open and holding the new
// content; another rewrite waits until they are closed, then goes on from
// the new content. A missing file is created.
TEST_F(DosFileTest, ARewriteKeepingItsFilesOpenHandsBackTheOldAndTheNew) {
  const std::string file = dir_.path().string() + "/morv.scr";
  const auto add = [](std::string text) {
    return [text](const std::string& old) {
      return std::optional<std::string>(old + text);
    };
  };
  std::vector<int> kept;
  ASSERT_TRUE(
      RewriteFileLocked(file, add("a"), Durability::kSynced, &kept).ok());
  ASSERT_EQ(2u, kept.size());
  EXPECT_EQ("a", Content("morv.scr"));
  struct stat old_file {
  }, new_file{}, named{};
  ASSERT_EQ(0, fstat(kept[0], &old_file));
  ASSERT_EQ(0, fstat(kept[1], &new_file));
  ASSERT_EQ(0, stat(file.c_str(), &named));
  EXPECT_EQ(0u, old_file.st_nlink);
  EXPECT_EQ(named.st_ino, new_file.st_ino);
  char byte = 0;
  EXPECT_EQ(1, pread(kept[1], &byte, 1, 0));
  EXPECT_EQ('a', byte);
  for (int fd : kept) close(fd);

  // Once more through the file now there: its content is read under the
  // lock, the old one's lock has gone with its descriptor.
  kept.clear();
  ASSERT_TRUE(
      RewriteFileLocked(file, add("b"), Durability::kSynced, &kept).ok());
  EXPECT_EQ("ab", Content("morv.scr"));
  for (int fd : kept) close(fd);
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_.path()),
                             fs::directory_iterator()));
}

// A line that the disk has no room for leaves the file as it was: the
// part that was written is cut off again.
TEST_F(DosFileTest, AnAppendThatDoesNotFitLeavesTheFileAsItWas) {
  const std::string news = dir_.path().string() + "/news.dat";
  Make("news.dat", "first\r\n");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {10, 10};  // room for three more bytes
    setrlimit(RLIMIT_FSIZE, &limit);
    IoResult result = AppendTextLine(news, "a longer second line");
    _exit(!result.ok() && result.message.find("news.dat: cannot append") !=
                              std::string::npos
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ("first\r\n", Content("news.dat"));
  ASSERT_TRUE(AppendTextLine(news, "third").ok());
  EXPECT_EQ("first\r\nthird\r\n", Content("news.dat"));
}

}  // namespace
}  // namespace morv::platform
