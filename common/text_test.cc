#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv {
namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view line : DosTextLines(text)) out.emplace_back(line);
  return out;
}

TEST(DosTextLines, EveryLineBreakAtEveryPlace) {
  // Lines are scanned sixteen bytes at a time: each break is tried at every
  // place in a block and past it, after bytes just above and below it.
  for (const std::string ending : {"\r\n", "\r", "\n"}) {
    for (size_t length = 0; length <= 40; ++length) {
      const std::string first(length, length % 2 ? '\x0e' : 'a');
      const std::string second = std::string(length, '\x0c') + "z";
      const std::vector<std::string> lines =
          Lines(first + ending + second + ending + "end");
      const std::vector<std::string> want = {first, second, "end"};
      EXPECT_EQ(want, lines) << "length " << length << ", ending "
                             << (ending == "\r\n" ? "CR LF"
                                 : ending == "\r" ? "CR"
                                                  : "LF");
    }
  }
}

TEST(DosTextLines, EmptyLinesAndTheEnd) {
  struct {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"nothing", "", {}},
      {"one break", "\r\n", {""}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"CR CR", "a\r\rb\r", {"a", "", "b"}},
      {"every kind in turn", "a\nb\r\nc\rd\ne", {"a", "b", "c", "d", "e"}},
      {"Ctrl-Z ends the text", "a\r\nb\x1a\r\nSAUCE", {"a", "b"}},
      {"a last line without a break",
       "a\r\nlast line here",
       {"a", "last line here"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, Lines(c.text)) << c.name;
}

}  // namespace
}  // namespace morv
