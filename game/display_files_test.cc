// The display files supplied with the game come out right on the 80x25
// page: each clears and homes the screen, stays within 22 lines of 79
// columns, keeps free every place the game writes into the frame, and the
// two maps name every city of cities.dat as it is spelled there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/city_list.h"
#include "platform/dos_file.h"
#include "tests/support/scoped_dir.h"
#include "tests/support/test_door.h"

#ifndef MORV_DATA_DIR
#error "MORV_DATA_DIR must name the game's data folder"
#endif

namespace morv {
namespace {

struct DisplayFile {
  const char* name;
  bool ansi;  // the ANSI variant: CP437 and colour sequences allowed
};

constexpr DisplayFile kDisplayFiles[] = {
    {"morv", false}, {"MORVG", true}, {"west", false},      {"WESTG", true},
    {"east", false}, {"EASTG", true}, {"comtake", false},   {"COMTAKEG", true},
    {"dead", false}, {"DEADG", true}, {"loser.txt", false},
};

std::string DataFile(const std::string& name) {
  std::optional<std::string> bytes =
      platform::ReadWholeFile(std::string(MORV_DATA_DIR) + "/" + name);
  EXPECT_TRUE(bytes) << name << " is missing from data/";
  return bytes.value_or("");
}

// What a display shows: everything before a Ctrl-Z (an ANSI art file's
// SAUCE record follows one).
std::string Shown(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\x1a'));
}

// Lines split at CR LF, LF or CR; a last line end adds no line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The columns a line reaches, walking its colour and cursor sequences; an
// error text when it holds something a display must not.
int Reach(const std::string& line, std::string* error) {
  int column = 0, widest = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == 0x1b) {
      size_t end = i + 1;
      if (end >= line.size() || line[end] != '[') {
        *error = "an escape that is no ANSI sequence";
        return widest;
      }
      ++end;
      while (end < line.size() &&
             (std::isdigit(static_cast<unsigned char>(line[end])) ||
              line[end] == ';'))
        ++end;
      if (end >= line.size()) {
        *error = "an unfinished ANSI sequence";
        return widest;
      }
      const int n =
          std::max(1, std::atoi(line.substr(i + 2, end - i - 2).c_str()));
      switch (line[end]) {
        case 'C':
          column += n;
          break;
        case 'D':
          column = std::max(0, column - n);
          break;
        case 'm':
        case 'J':
        case 'K':
          break;
        case 'H':
          column = 0;
          break;
        default:
          *error = std::string("the ANSI sequence ") + line[end];
      }
      i = end;
    } else if (c == '@') {
      if (i + 3 < line.size() && (line[i + 1] == 'X' || line[i + 1] == 'x') &&
          IsHex(line[i + 2]) && IsHex(line[i + 3])) {
        i += 3;
      } else {
        *error = "an \"@\" that is no colour code";
      }
    } else if (c == '\f' && i == 0) {
      column = 0;
    } else if (c < 0x20 || c == 0x7f) {
      *error = "the control character " + std::to_string(c);
    } else {
      ++column;
    }
    widest = std::max(widest, column);
  }
  return widest;
}

TEST(DisplayFilesTest, FitThePageAndClearItFirst) {
  for (const DisplayFile& file : kDisplayFiles) {
    const std::string shown = Shown(DataFile(file.name));
    std::vector<std::string> lines = Lines(shown);
    ASSERT_FALSE(lines.empty()) << file.name;
    EXPECT_LE(lines.size(), 22u)
        << file.name << ": a 23rd line end scrolls the page";
    for (size_t n = 0; n < lines.size(); ++n) {
      std::string error;
      EXPECT_LE(Reach(lines[n], &error), 79) << file.name << " line " << n + 1;
      EXPECT_EQ("", error) << file.name << " line " << n + 1;
    }
    if (file.ansi) {
      const size_t first_visible =
          shown.find_first_not_of("\x1b[0123456789;mJH");
      const std::string lead = shown.substr(0, first_visible);
      EXPECT_NE(std::string::npos, lead.find("\x1b[2J"))
          << file.name << " clears the screen";
      EXPECT_NE(std::string::npos, lead.find("\x1b[H"))
          << file.name << " homes the cursor";
    } else {
      EXPECT_EQ('\f', shown[0])
          << file.name << " clears the screen with a form feed";
      EXPECT_TRUE(std::all_of(shown.begin(), shown.end(),
                              [](char c) {
                                return static_cast<unsigned char>(c) < 0x80 &&
                                       c != '\x1b';
                              }))
          << file.name << " is plain 7-bit text";
    }
  }
}

// A display file as the door shows it on the console.
class ShownFileTest : public testing::Test {
 protected:
  void Show(const std::string& name) {
    dir_.Write(name, DataFile(name));
    t_.door.state.Call.AnsiEnabled = 1;
    t_.door.state.NonStop = 1;
    t_.door.ShowFile(dir_.Path(name), 0, 0, 0);
  }
  char At(int row, int column) {
    const std::string text = t_.Row(row);
    return column <= static_cast<int>(text.size()) ? text[column - 1] : ' ';
  }
  // The columns `from` to `to` of a row, as the page shows them.
  std::string Span(int row, int from, int to) {
    std::string text;
    for (int c = from; c <= to; ++c) text += At(row, c);
    return text;
  }
  bool Blank(int row, int from, int to) {
    return Span(row, from, to) == std::string(to - from + 1, ' ');
  }

  test::ScopedDir dir_{"morv_display"};
  door::TestDoor t_;
};

TEST_F(ShownFileTest, AnyLineEndCountsAndCtrlZEndsTheDisplay) {
  dir_.Write("art", "one\r\ntwo\nthree\rfour\x1aSAUCE00 record\r\nafter");
  t_.door.ShowFile(dir_.Path("art"), 0, 0, 0);
  EXPECT_EQ("one", t_.Row(1));
  EXPECT_EQ("two", t_.Row(2));
  EXPECT_EQ("three", t_.Row(3));
  EXPECT_EQ("four", t_.Row(4));
  EXPECT_EQ("", t_.Row(5));
  EXPECT_EQ(5, t_.CursorRow());
}

TEST_F(ShownFileTest, FrameLeavesFreeWhatTheGameWrites) {
  struct Area {
    int top, bottom, left, right;
    const char* what;
  } free_areas[] = {{1, 1, 4, 19, "the city's name"},
                    {2, 11, 5, 14, "the search map"},
                    {10, 14, 33, 39, "the figures"},
                    {14, 14, 3, 19, "the owner"},
                    {17, 21, 2, 77, "the message area and the travel list"}};
  for (const char* name : {"morv", "MORVG"}) {
    t_.door.ClearScreen();
    Show(name);
    for (const Area& a : free_areas)
      for (int row = a.top; row <= a.bottom; ++row)
        EXPECT_TRUE(Blank(row, a.left, a.right))
            << name << " covers " << a.what << " on row " << row << ": \""
            << Span(row, a.left, a.right) << "\"";
    for (int row = 10; row <= 14; ++row)
      EXPECT_FALSE(Blank(row, 15, 32))
          << name << ": no label for the figure on row " << row;
    EXPECT_NE(std::string::npos, Span(13, 2, 19).find(':'))
        << name << ": no owner's label";
    std::string legend;
    for (int row = 2; row <= 11; ++row) legend += Span(row, 15, 39);
    for (char symbol : std::string("X?.CB"))
      EXPECT_NE(std::string::npos, legend.find(symbol))
          << name << ": legend lacks " << symbol;
    EXPECT_LE(t_.CursorRow(), 23) << name;
  }
}

TEST_F(ShownFileTest, MapsNameEveryCityAsSpelledInCitiesDat) {
  CityListParse parse = ParseCityList(DataFile("cities.dat"));
  ASSERT_EQ("", parse.error);
  for (const auto& variant : {std::vector<std::string>{"west", "east"},
                              std::vector<std::string>{"WESTG", "EASTG"}}) {
    std::string page_text;
    for (const std::string& map : variant) {
      Show(map);
      for (int row = 1; row <= 23; ++row) page_text += t_.Row(row) + "\n";
    }
    std::set<std::string> missing;
    for (const CityListEntry& city : parse.list.cities)
      if (page_text.find(city.CityName) == std::string::npos)
        missing.emplace(city.CityName);
    EXPECT_TRUE(missing.empty())
        << variant[0] << "/" << variant[1] << " lack " << *missing.begin();
  }
}

}  // namespace
}  // namespace morv
