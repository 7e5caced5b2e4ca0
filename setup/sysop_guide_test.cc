// The sysop's guide that morvcfg's last line sends the sysop to: shipped
// in data/ as plain text with CR LF line ends, readable in an 80-column
// viewer, and naming every word the door's command line takes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace morv {
namespace {

class SysopGuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name as morvcfg's last line spells it.
    std::ifstream in(std::string(MORV_DATA_DIR) + "/MORVSYS.DOC",
                     std::ios::binary);
    ASSERT_TRUE(in) << "MORVSYS.DOC is missing from data/";
    text_.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text_.empty());
  }

  std::string text_;
};

TEST_F(SysopGuideTest, PlainTextInCrLfLinesOfAtMost79Columns) {
  size_t line = 1, column = 0;
  for (size_t i = 0; i < text_.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text_[i]);
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < text_.size() && text_[i + 1] == '\n')
          << "line " << line << ": a CR without its LF";
      ++i;
      ++line;
      column = 0;
      continue;
    }
    ASSERT_NE('\n', c) << "line " << line << ": an LF without a CR";
    // Tabs and bytes outside printable ASCII show differently in every
    // viewer, and would break the column count.
    ASSERT_TRUE(c >= 32 && c < 127) << "line " << line << ": byte " << int(c);
    ++column;
    ASSERT_LE(column, 79u) << "line " << line << " is longer than 79 columns";
  }
  EXPECT_EQ("\r\n", text_.substr(text_.size() - 2))
      << "the last line has no end";
}

TEST_F(SysopGuideTest, NamesEveryWordOfTheDoorsCommandLine) {
  const char* const words[] = {
      "LOCAL",       "DROP=",  "NODE=",    "STDIO",        "SOCKET=",
      "HANDLE=",     "TTY=",   "TELNET",   "DOORSYS",      "RBBS",
      "WILDCAT",     "PCB121", "PCB122",   "LOCKED:",      "NETWORK",
      "PS2",         "IRQ=",   "ADDR=&H",  "DOOR32.SYS",   "morvedit",
      "morvcfg",     "IDLE=",  "-D path",  "-N n",         "-H n",
      "morv.cfg -L", "UTF8",   "CHARSET=", "CHARSET=AUTO", "MUSIC=",
      "ESC [ |"};
  for (const char* word : words)
    EXPECT_NE(std::string::npos, text_.find(word)) << word;
}

}  // namespace
}  // namespace morv
