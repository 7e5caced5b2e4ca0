#include "platform/terminfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace morv::platform {
namespace {

// A compiled entry as the terminfo compiler writes it: the flags, numbers
// and strings given by their index in the standard order.
struct Source {
  std::string names = "test|a terminal for tests";
  std::map<int, bool> flags;
  std::map<int, int> numbers;
  std::map<int, std::string> strings;
  std::map<int, int> cancelled;  // string index -> -2
  bool wide_numbers = false;
};

void PutShort(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

std::string Compile(const Source& s) {
  int flag_count = s.flags.empty() ? 0 : s.flags.rbegin()->first + 1;
  int number_count = s.numbers.empty() ? 0 : s.numbers.rbegin()->first + 1;
  int string_count = 0;
  if (!s.strings.empty()) string_count = s.strings.rbegin()->first + 1;
  if (!s.cancelled.empty())
    string_count = std::max(string_count, s.cancelled.rbegin()->first + 1);
  std::string table;
  std::map<int, int> offsets;
  for (const auto& [index, text] : s.strings) {
    offsets[index] = static_cast<int>(table.size());
    table += text;
    table += '\0';
  }
  std::string out;
  PutShort(out, s.wide_numbers ? 01036 : 0432);
  PutShort(out, static_cast<int>(s.names.size() + 1));
  PutShort(out, flag_count);
  PutShort(out, number_count);
  PutShort(out, string_count);
  PutShort(out, static_cast<int>(table.size()));
  out += s.names;
  out += '\0';
  for (int i = 0; i < flag_count; ++i) {
    auto it = s.flags.find(i);
    out += static_cast<char>(it != s.flags.end() && it->second ? 1 : 0);
  }
  if (out.size() % 2 != 0) out += '\0';
  for (int i = 0; i < number_count; ++i) {
    auto it = s.numbers.find(i);
    int value = it != s.numbers.end() ? it->second : -1;
    PutShort(out, value);
    if (s.wide_numbers) PutShort(out, value >> 16);
  }
  for (int i = 0; i < string_count; ++i) {
    auto it = offsets.find(i);
    PutShort(out, it != offsets.end()         ? it->second
                  : s.cancelled.count(i) != 0 ? -2
                                              : -1);
  }
  return out + table;
}

Source XtermLike() {
  Source s;
  s.flags = {{1, true}, {4, true}, {28, true}};
  s.numbers = {{0, 80}, {2, 24}, {13, 256}};
  s.strings = {{1, "\a"},
               {5, "\x1b[H\x1b[2J"},
               {10, "\x1b[%i%p1%d;%p2%dH"},
               {28, "\x1b[?1049h"},
               {39, "\x1b(B\x1b[m"},
               {359,
                "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;"
                "5;%p1%d%;m"}};
  return s;
}

TEST(TerminfoTest, ReadsTheCapabilitiesOfAnEntry) {
  std::optional<TerminfoEntry> entry = ParseTerminfo(Compile(XtermLike()));
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->am);
  EXPECT_TRUE(entry->xenl);
  EXPECT_TRUE(entry->bce);
  EXPECT_EQ(entry->cols, 80);
  EXPECT_EQ(entry->lines, 24);
  EXPECT_EQ(entry->colors, 256);
  EXPECT_EQ(entry->bel, "\a");
  EXPECT_EQ(entry->clear, "\x1b[H\x1b[2J");
  EXPECT_EQ(entry->cup, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(entry->smcup, "\x1b[?1049h");
  EXPECT_EQ(entry->sgr0, "\x1b(B\x1b[m");
  EXPECT_EQ(entry->setaf.substr(0, 5), "\x1b[%?%");
  // Absent in the entry: no string, no number.
  EXPECT_EQ(entry->rmcup, "");
  EXPECT_EQ(entry->setab, "");
}

TEST(TerminfoTest, AbsentCancelledAndShortEntries) {
  Source s;
  s.names = "old";  // names and flags of odd length: a pad byte follows
  s.flags = {{0, true}, {1, false}};
  s.numbers = {{0, 132}};
  s.strings = {{10, "\x1b=%p1%' '%+%c%p2%' '%+%c"}};
  s.cancelled = {{1, -2}};
  std::optional<TerminfoEntry> entry = ParseTerminfo(Compile(s));
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->am);
  EXPECT_EQ(entry->cols, 132);
  EXPECT_EQ(entry->lines, -1);
  EXPECT_EQ(entry->colors, -1);
  EXPECT_EQ(entry->bel, "");
  EXPECT_EQ(entry->cup, "\x1b=%p1%' '%+%c%p2%' '%+%c");
  EXPECT_EQ(entry->setaf, "");  // the entry has no strings that far
}

TEST(TerminfoTest, WideNumbersHoldMoreColoursThanSixteenBits) {
  Source s = XtermLike();
  s.wide_numbers = true;
  s.numbers[13] = 0x1000000;
  std::optional<TerminfoEntry> entry = ParseTerminfo(Compile(s));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->colors, 0x1000000);
  EXPECT_EQ(entry->lines, 24);
  EXPECT_EQ(entry->cup, "\x1b[%i%p1%d;%p2%dH");
}

TEST(TerminfoTest, DamagedEntriesAreRefused) {
  std::string good = Compile(XtermLike());
  ASSERT_TRUE(ParseTerminfo(good));
  EXPECT_FALSE(ParseTerminfo(""));
  EXPECT_FALSE(ParseTerminfo(good.substr(0, 11)));
  EXPECT_FALSE(ParseTerminfo(good.substr(0, good.size() - 1)));
  std::string bad_magic = good;
  bad_magic[0] = 'x';
  EXPECT_FALSE(ParseTerminfo(bad_magic));
  // The last string runs to the table's end without its terminating zero.
  Source s;
  s.strings = {{1, "\a"}};
  std::string open = Compile(s);
  open.back() = 'x';
  EXPECT_FALSE(ParseTerminfo(open));
  // A negative count in the header.
  std::string negative = good;
  negative[6] = '\xff';
  negative[7] = '\xff';
  EXPECT_FALSE(ParseTerminfo(negative));
}

TEST(TerminfoTest, FieldWidthsAreBounded) {
  EXPECT_EQ(ExpandParameters("%p1%999999999d", {1}).size(), 256u);
  EXPECT_EQ(ExpandParameters("%p1%.999999999d", {1}).size(), 256u);
}

TEST(TerminfoTest, ExpandsTheParameterLanguage) {
  const std::string xterm_setaf = XtermLike().strings[359];
  struct Case {
    std::string capability;
    std::array<int, 3> parameters;  // the ones not given are 0
    std::string expected;
  };
  const Case cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", {4, 9}, "\x1b[5;10H"},
      {"\x1b[%i%p2%d;%p1%dH", {4, 9}, "\x1b[10;5H"},
      {xterm_setaf, {1}, "\x1b[31m"},
      {xterm_setaf, {9}, "\x1b[91m"},
      {xterm_setaf, {100}, "\x1b[38;5;100m"},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", {2, 3}, "\x1b=\"#"},
      {"%p1%c", {0}, "\x80"},  // a zero byte would end the string
      {"%p1%03d|%p1%:-4d|%p1%4d", {7}, "007|7   |   7"},
      {"%p1%x %p1%X %p1%o %p1%#x %p1%#o", {255}, "ff FF 377 0xff 0377"},
      {"%p1%:-3d|", {5}, "5  |"},
      {"%p1%.3d", {5}, "005"},
      {"%p1%d", {-12}, "-12"},
      {"%{7}%{3}%-%d %{7}%{3}%*%d %{7}%{3}%/%d %{7}%{3}%m%d", {}, "4 21 2 1"},
      {"%{6}%{3}%&%d %{6}%{3}%|%d %{6}%{3}%^%d", {}, "2 7 5"},
      {"%p1%{0}%/%d %p1%{0}%m%d", {5}, "0 0"},
      {"%p1%!%d %p1%~%d", {0}, "1 -1"},
      {"%p1%p2%A%d %p1%p2%O%d", {0, 3}, "0 1"},
      {"%?%p1%{2}%>%tbig%esmall%;", {3}, "big"},
      {"%?%p1%{2}%>%tbig%esmall%;", {1}, "small"},
      // else-if chains and a conditional inside a branch
      {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;", {2}, "two"},
      {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;", {5}, "other"},
      {"%?%p1%t[%?%p2%tA%eB%;]%;x", {1, 0}, "[B]x"},
      {"%?%p1%t[%?%p2%tA%eB%;]%;x", {0, 1}, "x"},
      {"%p1%Pa%p2%PZ%gZ%d%ga%d", {4, 5}, "54"},
      {"%p1%{10}%/%{16}%*%p1%{10}%m%+%d", {42}, "66"},
      {"100%%", {}, "100%"},
      {"%i%p1%d,%p2%d %p3%d", {1, 2, 3}, "2,3 3"},
      // Arithmetic wraps as 32-bit ints do, without trapping.
      {"%p1%p2%/%d", {INT32_MIN, -1}, "-2147483648"},
      {"%p1%p2%m%d", {INT32_MIN, -1}, "0"},
      {"%p1%p2%*%d", {65536, 65536}, "0"},
  };
  for (const Case& c : cases) {
    const std::array<int, 3>& p = c.parameters;
    EXPECT_EQ(ExpandParameters(c.capability, {p[0], p[1], p[2]}), c.expected)
        << c.capability;
  }
}

// A terminfo folder of its own, and the environment as it was afterwards.
class TerminfoFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morv_terminfo_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    for (const char* name : {"TERMINFO", "TERMINFO_DIRS", "HOME"}) {
      const char* value = std::getenv(name);
      saved_[name] =
          value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    unsetenv("TERMINFO");
    unsetenv("TERMINFO_DIRS");
    setenv("HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::filesystem::remove_all(folder_);
  }

  void Install(const std::string& folder, const std::string& letter,
               const std::string& name, const Source& source) {
    std::filesystem::create_directories(folder + "/" + letter);
    std::string bytes = Compile(source);
    int fd = open((folder + "/" + letter + "/" + name).c_str(),
                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
  }

  std::string folder_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(TerminfoFolderTest, LooksWhereTheTerminalLibraryLooks) {
  Source first = XtermLike();
  first.numbers[13] = 8;
  Source second = XtermLike();
  second.numbers[13] = 16;
  // In the first letter's folder, and in the folder named by its code.
  Install(folder_ + "/own", "m", "morv-test", first);
  Install(folder_ + "/dirs", "6d", "morv-test", second);
  Install(folder_ + "/.terminfo", "m", "morv-home", second);

  setenv("TERMINFO_DIRS", (folder_ + "/dirs").c_str(), 1);
  std::optional<TerminfoEntry> entry = LoadTerminfo("morv-test");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->colors, 16);
  // $TERMINFO comes first.
  setenv("TERMINFO", (folder_ + "/own").c_str(), 1);
  entry = LoadTerminfo("morv-test");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->colors, 8);
  // The home folder's own, before $TERMINFO_DIRS.
  entry = LoadTerminfo("morv-home");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->colors, 16);

  EXPECT_FALSE(LoadTerminfo("morv-missing"));
  EXPECT_FALSE(LoadTerminfo(""));
  EXPECT_FALSE(LoadTerminfo(nullptr));
}

TEST_F(TerminfoFolderTest, NamesCannotLeaveTheFolders) {
  Install(folder_ + "/own", "m", "morv-test", XtermLike());
  setenv("TERMINFO", (folder_ + "/own").c_str(), 1);
  ASSERT_TRUE(LoadTerminfo("morv-test"));
  EXPECT_FALSE(LoadTerminfo("../own/m/morv-test"));
  EXPECT_FALSE(LoadTerminfo("m/morv-test"));
  EXPECT_FALSE(LoadTerminfo(".hidden"));
}

TEST_F(TerminfoFolderTest, ADamagedFileIsNoEntry) {
  std::filesystem::create_directories(folder_ + "/own/m");
  int fd = open((folder_ + "/own/m/morv-junk").c_str(),
                O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "not terminfo", 12), 12);
  close(fd);
  setenv("TERMINFO", (folder_ + "/own").c_str(), 1);
  EXPECT_FALSE(LoadTerminfo("morv-junk"));
}

}  // namespace
}  // namespace morv::platform
