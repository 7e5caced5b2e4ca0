// Deferred drawing against drawing at once: the same random mixes of text,
// colours, line ends, cursor moves, clears, backspaces and ANSI sequences
// go to two pages, one drawn at once and one drawn when read; after every
// read the 4000 bytes, the cursor and the window's state must agree.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "door/window/window.h"

namespace morv::window {
namespace {

using platform::VideoPage;

struct Edges {
  const char* name;
  int top, left, bottom, right;
  bool ansi;
};

// Two layers fed alike: `eager` draws every byte as it comes, `lazy` keeps
// text until the page or its cursor is read.
class Twins {
 public:
  explicit Twins(const Edges& e) {
    lazy_.SetDeferred(true);
    for (WindowLayer* layer : {&eager_, &lazy_}) {
      layer->Define(1, 0, e.top, e.left, e.bottom, e.right);
      // A second window over the lower rows, written now and then.
      layer->Define(2, 0, 20, 30, 22, 60);
      if (e.ansi) layer->SetAnsiWriter(1);
    }
    eager_.SetBellHandler([this] { ++eager_bells_; });
    lazy_.SetBellHandler([this] { ++lazy_bells_; });
  }

  template <typename Op>
  void Both(Op op) {
    op(eager_, eager_page_);
    op(lazy_, lazy_page_);
  }

  // The eager layer takes the text a byte at a time, as a plain writer
  // would; the lazy one takes it whole.
  void WriteBoth(const std::string& text) {
    for (const char c : text) eager_.Write(1, std::string_view(&c, 1));
    lazy_.Write(1, text);
  }
  // The same, the lazy layer told that the text is whole lines.
  void WriteLinesBoth(const std::string& text) {
    for (const char c : text) eager_.Write(1, std::string_view(&c, 1));
    lazy_.WriteLines(1, text);
  }

  // Every way the page or the layer can be read, compared.
  void ExpectSame(const std::string& where) {
    int eager_row = 0, eager_column = 0, lazy_row = 0, lazy_column = 0;
    eager_.CursorQuery(1, eager_row, eager_column);
    lazy_.CursorQuery(1, lazy_row, lazy_column);
    ASSERT_EQ(eager_row, lazy_row) << where;
    ASSERT_EQ(eager_column, lazy_column) << where;
    uint8_t eager_attribute = 0, lazy_attribute = 0;
    eager_.Attribute(1, eager_attribute);
    lazy_.Attribute(1, lazy_attribute);
    ASSERT_EQ(eager_attribute, lazy_attribute) << where;
    ASSERT_EQ(eager_page_.cursor_row(), lazy_page_.cursor_row()) << where;
    ASSERT_EQ(eager_page_.cursor_column(), lazy_page_.cursor_column()) << where;
    ASSERT_EQ(eager_bells_, lazy_bells_) << where;
    const auto& want = eager_page_.bytes();
    const auto& got = lazy_page_.bytes();
    for (int i = 0; i < VideoPage::kBytes; ++i) {
      ASSERT_EQ(want[i], got[i])
          << where << ": row " << i / 160 << " column " << (i % 160) / 2
          << (i % 2 ? " attribute" : " character");
    }
  }

  // Reads one row only: the rows outside the window must not need it drawn,
  // the rows inside must show what drawing at once did.
  void ExpectSameRow(int row, const std::string& where) {
    ASSERT_EQ(eager_page_.RowText(row), lazy_page_.RowText(row))
        << where << ": row " << row;
    ASSERT_EQ(eager_page_.Attr(row, 79), lazy_page_.Attr(row, 79))
        << where << ": row " << row;
  }

 private:
  VideoPage eager_page_, lazy_page_;
  WindowLayer eager_{eager_page_}, lazy_{lazy_page_};
  int eager_bells_ = 0, lazy_bells_ = 0;
};

class Mixer {
 public:
  explicit Mixer(unsigned seed) : random_(seed) {}

  int Below(int n) { return static_cast<int>(random_() % n); }

  // A piece of text: a run of characters (CP437 above 127 too), a line
  // end, a control, or an ANSI sequence, sometimes cut short so that it
  // goes on in the next write.
  std::string Piece() {
    switch (Below(20)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return Run(Below(100));
      case 4:
      case 5:
      case 6:
        return Run(Below(60)) + "\r\n";
      case 7:
        return "\n";
      case 8:
        return "\r";
      case 9:
        return std::string(1 + Below(4), '\b');
      case 10:
        return "\t";
      case 11:
        return Below(4) == 0 ? "\f" : "\x1b[2J";
      case 12:
        return "\x1b[" + std::to_string(Below(30)) + ";" +
               std::to_string(Below(90)) + "H";
      case 13:
        return "\x1b[" + std::to_string(Below(5)) + "ABCD"[Below(4)];
      case 14:
        return Below(2) ? "\x1b[K" : (Below(2) ? "\x1b[s" : "\x1b[u");
      case 15:
        return "\x1b[" + std::to_string(Below(2)) + ";3" +
               std::to_string(Below(8)) + ";4" + std::to_string(Below(8)) + "m";
      case 16:
        // Word wrap on now and then, off again soon after.
        return Below(8) == 0 ? "\x1b[7h" : "\x1b[7l";
      case 17:
        return Below(30) == 0 ? "\a" : "\x1b";
      case 18:
        return "\x1b[" + std::to_string(Below(200));
      default:
        return Lines(Below(4) == 0 ? 200 + Below(400) : Below(40));
    }
  }

  std::string Run(int length) {
    std::string run;
    for (int i = 0; i < length; ++i) {
      int c = 32 + Below(224);
      if (c == 127) c = '#';
      run += static_cast<char>(c);
    }
    return run;
  }

  // Whole lines as a listing gives them, now and then with something that
  // makes them not plain: too long for the window, a tab, a sequence, a
  // bell, a lone line feed, or no line end at the last.
  std::string Group(int lines, int width) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
      switch (Below(40)) {
        case 0:
          text += Run(width) + "\r\n";
          break;
        case 1:
          text += "a\tb\r\n";
          break;
        case 2:
          text += "\x1b[1;31mred\r\n";
          break;
        case 3:
          text += Run(5) + "\n";
          break;
        case 4:
          text += Below(10) == 0 ? "\a\r\n" : Run(3);
          break;
        default:
          text += Run(Below(3) == 0 ? width - 1 : Below(width)) + "\r\n";
          break;
      }
    }
    return text;
  }

  // Many lines at once, as a long listing writes them, some in colour.
  std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (Below(5) == 0) text += "\x1b[1;3" + std::to_string(Below(8)) + "m";
      text += Run(Below(3) == 0 ? 70 + Below(120) : Below(50)) + "\r\n";
    }
    return text;
  }

 private:
  std::mt19937 random_;
};

void Mix(const Edges& edges, unsigned seed) {
  Twins twins(edges);
  Mixer mix(seed);
  for (int step = 0; step < 400; ++step) {
    const std::string where = std::string(edges.name) + ", seed " +
                              std::to_string(seed) + ", step " +
                              std::to_string(step);
    switch (mix.Below(16)) {
      case 0:
        twins.ExpectSame(where);
        break;
      case 1:
        twins.ExpectSameRow(mix.Below(VideoPage::kRows), where);
        break;
      case 2: {
        const uint8_t attribute = static_cast<uint8_t>(mix.Below(256));
        twins.Both(
            [&](WindowLayer& l, VideoPage&) { l.SetAttribute(1, attribute); });
        break;
      }
      case 3: {
        const int row = mix.Below(27), column = mix.Below(82);
        twins.Both(
            [&](WindowLayer& l, VideoPage&) { l.Locate(1, row, column); });
        break;
      }
      case 4:
        twins.Both([](WindowLayer& l, VideoPage&) { l.Clear(1); });
        break;
      case 5: {
        const std::string text = mix.Run(mix.Below(20)) + "\r\n";
        twins.Both([&](WindowLayer& l, VideoPage&) { l.Write(2, text); });
        break;
      }
      case 6: {
        // The status rows are drawn on the page itself, below the window.
        const int column = mix.Below(80);
        const uint8_t ch = static_cast<uint8_t>(mix.Below(256));
        twins.Both([&](WindowLayer&, VideoPage& p) {
          p.Put(24, column, ch, 0x70);
          p.SetCursorVisible(true);
        });
        break;
      }
      case 7:
        twins.Both([](WindowLayer& l, VideoPage&) { l.PlaceCursor(1); });
        break;
      case 8:
      case 9: {
        // A listing's groups of lines, many of them in a row.
        const int width = edges.right - edges.left + 1;
        for (int i = mix.Below(3) == 0 ? 20 + mix.Below(60) : mix.Below(4);
             i >= 0; --i)
          twins.WriteLinesBoth(mix.Group(1 + mix.Below(5), width));
        break;
      }
      default: {
        std::string text;
        for (int i = mix.Below(6); i >= 0; --i) text += mix.Piece();
        twins.WriteBoth(text);
        break;
      }
    }
  }
  twins.ExpectSame(std::string(edges.name) + ", seed " + std::to_string(seed) +
                   ", at the end");
}

TEST(DeferredDrawing, RandomMixesLeaveThePageAsDrawingAtOnce) {
  const Edges kEdges[] = {
      {"the door's text window", 1, 1, 23, 80, true},
      {"a narrow window", 5, 10, 12, 50, true},
      {"a plain window", 3, 1, 20, 80, false},
      {"one row", 7, 1, 7, 80, true},
  };
  for (const Edges& edges : kEdges)
    for (unsigned seed = 1; seed <= 25; ++seed) Mix(edges, seed);
}

// A listing written a line at a time is cut down many times while kept;
// long lines that wrap leave few lines between two cuts, short ones many.
TEST(DeferredDrawing, ListingsWrittenLineByLineAreCutDownExactly) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Twins twins({"the door's text window", 1, 1, 23, 80, true});
    Mixer mix(seed);
    for (int line = 0; line < 600; ++line) {
      if (mix.Below(9) == 0) {
        const uint8_t attribute = static_cast<uint8_t>(mix.Below(256));
        twins.Both(
            [&](WindowLayer& l, VideoPage&) { l.SetAttribute(1, attribute); });
      }
      const int length = seed % 2 ? 60 + mix.Below(200) : mix.Below(30);
      twins.WriteBoth(mix.Run(length) + "\r\n");
      if (line % 150 == 149)
        twins.ExpectSame("seed " + std::to_string(seed) + ", line " +
                         std::to_string(line));
    }
  }
}

// A listing in groups of whole lines leaves the page, its scroll and the
// cursor as drawing every line did: after any number of lines (fewer than
// the window holds, about as many, many more), from a cursor part way down
// a full window, in each window shape, with a colour change or a line
// that is not plain between groups now and then.
TEST(DeferredDrawing, GroupsOfWholeLinesLeaveThePageAsLineByLine) {
  const Edges kEdges[] = {
      {"the door's text window", 1, 1, 23, 80, true},
      {"a narrow window", 5, 10, 12, 50, true},
      {"one row", 7, 1, 7, 80, false},
  };
  for (const Edges& edges : kEdges) {
    const int width = edges.right - edges.left + 1;
    for (const int lines : {3, 7, 22, 23, 24, 46, 47, 100, 1001}) {
      for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string where = std::string(edges.name) + ", " +
                                  std::to_string(lines) + " lines, seed " +
                                  std::to_string(seed);
        Twins twins(edges);
        Mixer mix(seed);
        // A full window of old text, and the cursor back near its top.
        for (int row = 0; row < 30; ++row)
          twins.WriteBoth(mix.Run(width - 1) + "\r\n");
        twins.Both([](WindowLayer& l, VideoPage&) { l.Locate(1, 8, 1); });
        for (int line = 0; line < lines;) {
          const int group = 1 + mix.Below(4);
          std::string text;
          for (int i = 0; i < group; ++i)
            text += mix.Run(mix.Below(4) == 0 ? width - 1 : mix.Below(width)) +
                    "\r\n";
          twins.WriteLinesBoth(text);
          line += group;
          if (seed == 2 && mix.Below(25) == 0) {
            const uint8_t attribute = static_cast<uint8_t>(mix.Below(256));
            twins.Both([&](WindowLayer& l, VideoPage&) {
              l.SetAttribute(1, attribute);
            });
          }
          if (seed == 3 && mix.Below(25) == 0)
            twins.WriteLinesBoth(mix.Run(width) + "\r\n");
        }
        twins.ExpectSame(where);
      }
    }
  }
}

// Of 10,000 lines only the last ones show; the page holds them, in the
// colours they were written in, and the cursor is where the last left it.
TEST(DeferredDrawing, LongListingShowsItsLastLines) {
  VideoPage page;
  WindowLayer layer(page);
  layer.SetDeferred(true);
  layer.Define(1, 0, 1, 1, 23, 80);
  for (int i = 0; i < 10000; ++i) {
    layer.SetAttribute(1, static_cast<uint8_t>(i % 2 == 0 ? 0x0E : 0x0B));
    layer.Write(1, "Line " + std::to_string(i));
    layer.Write(1, "\r\n");
  }
  for (int row = 0; row < 22; ++row) {
    const int line = 10000 - 22 + row;
    const std::string text = "Line " + std::to_string(line);
    EXPECT_EQ(text, page.RowText(row).substr(0, text.size()));
    EXPECT_EQ(line % 2 == 0 ? 0x0E : 0x0B, page.Attr(row, 0));
  }
  EXPECT_EQ(std::string(80, ' '), page.RowText(22));
  EXPECT_EQ(22, page.cursor_row());
  EXPECT_EQ(0, page.cursor_column());
}

// Whatever is kept reaches the page when the layer goes, and a copy of the
// page holds it too.
TEST(DeferredDrawing, KeptTextIsDrawnForCopiesAndAtTheEnd) {
  VideoPage page;
  {
    WindowLayer layer(page);
    layer.SetDeferred(true);
    layer.Define(1, 0, 1, 1, 23, 80);
    layer.Write(1, "first");
    VideoPage copy = page;
    EXPECT_EQ("first", copy.RowText(0).substr(0, 5));
    EXPECT_EQ(5, copy.cursor_column());
    layer.Write(1, "\r\nsecond");
  }
  EXPECT_EQ("second", page.RowText(1).substr(0, 6));
  EXPECT_EQ(1, page.cursor_row());
  EXPECT_EQ(6, page.cursor_column());
}

}  // namespace
}  // namespace morv::window
