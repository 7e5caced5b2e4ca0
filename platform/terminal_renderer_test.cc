/*
 * Feeds the renderer's bytes to a libvterm terminal emulator and compares what that emulator then
 * shows with the page that was drawn. Xterm builds the capabilities, BusyPage a page with varied
 * cells, and ExpectShows reads each cell back through Emulator, turning palette colours into a PC
 * attribute again. Where the exact bytes matter, such as an unchanged page, the last cell or
 * leaving the screen, the tests look at the output string itself. The renderer can't see the
 * terminal, so a test that draws several times must feed each drawing in order to keep the
 * emulator and the renderer's record in step.
 */
#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <regex>
#include <string>

#include "platform/cp437.h"

namespace morv::platform {
namespace {

// xterm's sequences, with or without colours.
TerminalCapabilities Xterm(bool colours = true, bool bright = true) {
  // PC colours have blue in bit 0 and red in bit 2, and ANSI has them the other way round, so 1
  // and 4 change places, as do 3 and 6.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  TerminalCapabilities c;
  c.enter_screen = "\x1b[?1049h";
  c.leave_screen = "\x1b[?1049l";
  c.clear = "\x1b[H\x1b[2J";
  c.plain = "\x1b[m";
  c.default_colours = "\x1b[39;49m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.reverse = "\x1b[7m";
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?25h";
  c.margins_off = "\x1b[?7l";
  c.margins_on = "\x1b[?7h";
  c.alarm = "\a";
  c.colours = colours;
  c.bright_colours = colours && bright;
  c.background_erase = true;
  c.auto_margins = true;
  c.eat_newline = true;
  if (colours) {
    for (int i = 0; i < 16; ++i) {
      // The bright entries stay empty, which means the terminal lacks them. The eight backgrounds
      // are already set by then.
      if (i >= 8 && !bright) break;
      // For i = 4 this gives 30 + 1, ESC[31m; for i = 9 it gives 90 + 4, ESC[94m.
      c.foreground[i] =
          "\x1b[" + std::to_string((i >= 8 ? 90 : 30) + kAnsi[i & 7]) + "m";
      if (i < 8) c.background[i] = "\x1b[4" + std::to_string(kAnsi[i]) + "m";
    }
  }
  // The renderer counts from 0 and the terminal from 1, so row 5, column 5 becomes ESC[6;6H.
  c.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" +
           std::to_string(column + 1) + "H";
  };
  return c;
}

// A terminal emulator that the renderer's bytes are fed to.
class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // The screen layer has to be reset once before its cells are read.
    vterm_screen_reset(screen_, 1);
  }
  // The screen belongs to the VTerm and is freed with it.
  ~Emulator() { vterm_free(vt_); }

  void Feed(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
  }

  uint32_t Char(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, {row, column}, &cell);
    // A cell that was erased and never written has no character, so it is read as a space and
    // matches a blank on the page.
    return cell.chars[0] == 0 ? ' ' : cell.chars[0];
  }

  // The PC attribute the cell shows, read back from its colours.
  int Attribute(int row, int column) const {
    // Swapping the red and blue bits twice changes nothing, so the table that leads to ANSI also
    // leads back.
    static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, {row, column}, &cell);
    // Default colours count as the PC's light grey on black. Others are read as palette indexes,
    // which is what the sequences from Xterm select: index 12 gives 1 + 8, bright blue.
    int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : cell.fg.indexed.idx;
    int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : cell.bg.indexed.idx;
    int pc_fg = kPc[fg & 7] + (fg & 8);
    // Bold is taken as the intensity bit, so a bright colour passes whether it was sent as its own
    // colour or as bold.
    if (cell.attrs.bold) pc_fg |= 8;
    int pc_bg = kPc[bg & 7];
    // Without colours the background is still the default, 0, and reverse makes it 7, the one
    // background such a terminal can show.
    if (cell.attrs.reverse) pc_bg = pc_bg == 0 ? 7 : pc_bg;
    return (cell.attrs.blink ? 0x80 : 0) | pc_bg << 4 | pc_fg;
  }

  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// A page with every character of CP437 and attributes that vary per cell.
VideoPage BusyPage() {
  VideoPage page;
  for (int row = 0; row < VideoPage::kRows; ++row) {
    for (int column = 0; column < VideoPage::kColumns; ++column) {
      int n = row * VideoPage::kColumns + column;
      // Codes run from 32 to 255 and repeat every 224 cells.
      uint8_t ch = static_cast<uint8_t>(n % 224 + 32);
      // Three neighbours share an attribute, so the renderer meets both runs and changes of
      // colour. The remainder leaves the blink bit clear, and the next line sets it on every 17th
      // cell: cell 17 gets 5 | 0x80 = 0x85.
      uint8_t attribute = static_cast<uint8_t>((n / 3) % 128);
      if (n % 17 == 0) attribute |= 0x80;
      page.Put(row, column, ch, attribute);
    }
  }
  page.SetCursor(10, 20);
  return page;
}

// An ASSERT here leaves this helper at the first wrong cell, not the calling test, which goes on
// with its next statement.
void ExpectShows(const Emulator& terminal, const VideoPage& page,
                 bool colours = true) {
  for (int row = 0; row < VideoPage::kRows; ++row) {
    for (int column = 0; column < VideoPage::kColumns; ++column) {
      ASSERT_EQ(terminal.Char(row, column),
                Cp437ToUnicode(page.Char(row, column)))
          << "row " << row << " column " << column;
      uint8_t attribute = page.Attr(row, column);
      // A bright yellow on blue, 0x1E, is expected as 0x7F: reverse is read back as background 7
      // and bold as foreground 15.
      if (!colours) {
        // Bold for the bright colours and reverse for a background are all
        // that is left.
        attribute = (attribute & 0x88) | ((attribute & 0x70) ? 0x70 : 0) |
                    (attribute & 0x08 ? 0x0F : 0x07);
      }
      ASSERT_EQ(terminal.Attribute(row, column), attribute)
          << "row " << row << " column " << column;
    }
  }
}

TEST(TerminalRendererTest, FirstDrawingShowsThePageInItsColours) {
  Emulator terminal(25, 80);
  TerminalRenderer renderer(Xterm(), true);
  renderer.Resize(25, 80);
  VideoPage page = BusyPage();
  std::string out;
  renderer.Enter(out);
  renderer.Draw(page, out);
  // Searching backwards from position 0 can match at the start alone, so this checks that the
  // alternate screen is taken before anything is drawn.
  EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u);
  terminal.Feed(out);
  ExpectShows(terminal, page);
  EXPECT_EQ(terminal.Cursor().row, 10);
  EXPECT_EQ(terminal.Cursor().col, 20);
}

TEST(TerminalRendererTest, LaterDrawingsSendOnlyWhatChanged) {
  Emulator terminal(25, 80);
  TerminalRenderer renderer(Xterm(), true);
  renderer.Resize(25, 80);
  VideoPage page = BusyPage();
  std::string out;
  renderer.Draw(page, out);
  terminal.Feed(out);

  out.clear();
  renderer.Draw(page, out);
  EXPECT_EQ(out, "") << "an unchanged page sends nothing";

  // Single cells, cells close together (written through), a whole row, the
  // last column and the terminal's last cell.
  page.Put(0, 0, 'A', 0x1E);
  page.Put(3, 10, 'B', 0x4F);
  page.Put(3, 13, 'C', 0x4F);
  for (int column = 0; column < 80; ++column) page.Put(12, column, 0xDB, 0x02);
  page.Put(7, 79, 'D', 0x70);
  page.Put(24, 79, 'E', 0x8C);
  page.SetCursor(24, 0);
  out.clear();
  renderer.Draw(page, out);
  // The row of 80 blocks takes 240 bytes in UTF-8, which leaves 260 for the other cells, the moves
  // and the colours. A full drawing of 2000 cells could not fit.
  EXPECT_LT(out.size(), 500u);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  terminal.Feed(out);
  ExpectShows(terminal, page);
  EXPECT_EQ(terminal.Cursor().row, 24);
  EXPECT_EQ(terminal.Cursor().col, 0);
}

// Drawing after drawing of scattered changes (runs of one colour, single
// cells, rows left alone, now and then most of the page), each sent as a
// difference from the last: the terminal always shows the page.
TEST(TerminalRendererTest, DrawingsOfChangesKeepShowingThePage) {
  Emulator terminal(25, 80);
  TerminalRenderer renderer(Xterm(), true);
  renderer.Resize(25, 80);
  VideoPage page = BusyPage();
  // The fixed seed makes a failing step come back on the next run of the same build.
  std::mt19937 random(11);
  for (int step = 0; step < 60; ++step) {
    // Every tenth step changes up to 400 runs; the others change 0 to 11, so now and then the
    // cursor alone moves.
    const int changes = step % 10 == 0 ? 400 : static_cast<int>(random() % 12);
    for (int i = 0; i < changes; ++i) {
      const int row = static_cast<int>(random() % VideoPage::kRows);
      const int column = static_cast<int>(random() % VideoPage::kColumns);
      const uint8_t attribute =
          random() % 3 == 0 ? static_cast<uint8_t>(random()) : 0x0E;
      const int length = 1 + static_cast<int>(random() % 20);
      // A run is cut at the last column and does not go on in the next row.
      for (int c = column; c < std::min(column + length, 80); ++c)
        page.Put(row, c, static_cast<uint8_t>(32 + random() % 224), attribute);
    }
    page.SetCursor(static_cast<int>(random() % 25),
                   static_cast<int>(random() % 80));
    std::string out;
    renderer.Draw(page, out);
    terminal.Feed(out);
    ExpectShows(terminal, page);
    ASSERT_EQ(terminal.Cursor().row, page.cursor_row()) << "step " << step;
    ASSERT_EQ(terminal.Cursor().col, page.cursor_column()) << "step " << step;
  }
}

TEST(TerminalRendererTest, CursorFollowsThePageAndHides) {
  Emulator terminal(30, 100);
  TerminalRenderer renderer(Xterm(), true);
  renderer.Resize(30, 100);
  VideoPage page;
  std::string out;
  renderer.Draw(page, out);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
  page.SetCursorVisible(false);
  page.SetCursor(5, 5);
  out.clear();
  renderer.Draw(page, out);
  // The order matters to this comparison: the move to row 5, column 5 comes first, then the
  // hiding.
  EXPECT_EQ(out, "\x1b[6;6H\x1b[?25l");
  // A cursor off the page is not shown either.
  page.SetCursorVisible(true);
  page.SetCursor(25, 0);
  out.clear();
  renderer.Draw(page, out);
  // The page has rows 0 to 24, so row 25 is off it. The cursor is hidden already and the cells are
  // unchanged, so nothing is left to send.
  EXPECT_EQ(out, "");
}

TEST(TerminalRendererTest, WithoutBrightColoursBoldStandsIn) {
  Emulator terminal(25, 80);
  TerminalRenderer renderer(Xterm(true, false), true);
  renderer.Resize(25, 80);
  VideoPage page = BusyPage();
  std::string out;
  renderer.Draw(page, out);
  terminal.Feed(out);
  // The emulator reads bold and a bright colour alike, so the bytes must show that none of the
  // colours 90 to 97 was sent.
  EXPECT_FALSE(std::regex_search(out, std::regex("\x1b\\[9[0-7]m")));
  ExpectShows(terminal, page);
}

TEST(TerminalRendererTest, WithoutColoursReverseAndBoldStandIn) {
  Emulator terminal(25, 80);
  TerminalRenderer renderer(Xterm(false), true);
  renderer.Resize(25, 80);
  VideoPage page = BusyPage();
  std::string out;
  renderer.Draw(page, out);
  terminal.Feed(out);
  EXPECT_FALSE(std::regex_search(out, std::regex("\x1b\\[[34][0-7]m")));
  ExpectShows(terminal, page, false);
}

TEST(TerminalRendererTest, LastCellOfAScrollingTerminal) {
  TerminalCapabilities wraps = Xterm();
  wraps.eat_newline = false;
  VideoPage page;
  // None of the sequences contains a Z, so finding one in the output means the cell was written.
  page.Put(24, 79, 'Z', 0x07);
  {
    TerminalRenderer renderer(wraps, true);
    renderer.Resize(25, 80);
    std::string out;
    renderer.Draw(page, out);
    // Without xenl a character in the last column wraps at once and on the bottom row scrolls the
    // screen, so wrapping is off for just this character.
    EXPECT_NE(out.find("\x1b[?7lZ\x1b[?7h"), std::string::npos);
  }
  // Margins that cannot be switched off: the cell is left out rather than
  // have the screen scroll.
  wraps.margins_off.clear();
  TerminalRenderer renderer(wraps, true);
  renderer.Resize(25, 80);
  std::string out;
  renderer.Draw(page, out);
  EXPECT_EQ(out.find('Z'), std::string::npos);
  // On a taller terminal the page's last cell is not the terminal's.
  renderer.Resize(26, 80);
  out.clear();
  renderer.Draw(page, out);
  EXPECT_NE(out.find('Z'), std::string::npos);
}

TEST(TerminalRendererTest, ForgetAndResizeDrawEverythingAgain) {
  Emulator terminal(25, 80);
  TerminalRenderer renderer(Xterm(), true);
  renderer.Resize(25, 80);
  VideoPage page = BusyPage();
  std::string out;
  renderer.Draw(page, out);
  terminal.Feed(out);
  // Something else draws on the terminal (a shell).
  terminal.Feed("\x1b[H\x1b[2Jshell");
  // Without this the renderer would compare the page with its own record, find no difference and
  // leave the shell's text standing.
  renderer.Forget();
  out.clear();
  renderer.Draw(page, out);
  terminal.Feed(out);
  ExpectShows(terminal, page);
}

TEST(TerminalRendererTest, WithoutClearEveryCellIsWritten) {
  Emulator terminal(25, 80);
  // Text in the first and last rows shows up in the comparison if blank cells are skipped as
  // though the screen had been cleared.
  terminal.Feed("\x1b[1;1Hleft over\x1b[25;70Hleft over");
  TerminalCapabilities capabilities = Xterm();
  capabilities.clear.clear();
  TerminalRenderer renderer(capabilities, true);
  renderer.Resize(25, 80);
  VideoPage page;
  std::string out;
  renderer.Draw(page, out);
  terminal.Feed(out);
  ExpectShows(terminal, page);
}

TEST(TerminalRendererTest, AsciiTerminalGetsTheAsciiStandIns) {
  TerminalRenderer renderer(Xterm(), false);
  renderer.Resize(25, 80);
  VideoPage page;
  page.Put(0, 0, 0xC9, 0x07);  // a double-line corner
  std::string out;
  renderer.Draw(page, out);
  EXPECT_NE(out.find(Cp437ToAscii(0xC9)), std::string::npos);
  for (unsigned char byte : out) EXPECT_LT(byte, 0x80);
}

TEST(TerminalRendererTest, LeaveShowsTheCursorAtTheBottomOnTheNormalScreen) {
  TerminalRenderer renderer(Xterm(), true);
  renderer.Resize(30, 90);
  VideoPage page;
  page.SetCursorVisible(false);
  std::string out;
  renderer.Draw(page, out);
  out.clear();
  renderer.Leave(out);
  // The row is the terminal's last, 30, and not the page's. Attributes, position and cursor are
  // set before the alternate screen is left.
  EXPECT_EQ(out, "\x1b[m\x1b[39;49m\x1b[30;1H\x1b[?25h\x1b[?1049l");
}

TEST(TerminalRendererTest, MessageIsCentredWithTheCursorHidden) {
  Emulator terminal(10, 40);
  TerminalRenderer renderer(Xterm(), true);
  renderer.Resize(10, 40);
  std::string out;
  renderer.DrawMessage({"too", "small"}, out);
  terminal.Feed(out);
  // Two lines on ten rows start at (10 - 2) / 2 = 4; "too" starts at column (40 - 3) / 2 = 18 and
  // "small" at (40 - 5) / 2 = 17.
  EXPECT_EQ(terminal.Char(4, 18), 't');
  EXPECT_EQ(terminal.Char(5, 17), 's');
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
}

}  // namespace
}  // namespace morv::platform
