// Drawing the page on a terminal by the differences since the last drawing.
#include "platform/terminal_renderer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/cp437.h"

namespace morv::platform {
namespace {

// Unchanged cells between two changed ones on a row are written again when
// that is shorter than moving the cursor over them.
constexpr int kWriteThrough = 4;

constexpr uint8_t kPlainAttribute = 0x07;

// The ANSI form of cup ("\x1b[row;columnH", counted from 1) is what nearly
// every terminal has; it is written without the parameter language.
bool MovesLikeAnsi(const TerminalCapabilities& c) {
  if (!c.move) return false;
  for (auto [row, column] : {std::pair{0, 0}, {4, 9}, {24, 79}, {99, 150}}) {
    if (c.move(row, column) != "\x1b[" + std::to_string(row + 1) + ";" +
                                   std::to_string(column + 1) + "H")
      return false;
  }
  return true;
}

void AppendNumber(std::string& out, int value) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && length < 11);
  while (length > 0) out += digits[--length];
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, bool utf8)
    : capabilities_(std::move(capabilities)),
      utf8_(utf8),
      ansi_move_(MovesLikeAnsi(capabilities_)) {
  for (int ch = 0; ch < 256; ++ch) {
    std::string text;
    AppendCharacter(text, static_cast<uint8_t>(ch), utf8_);
    Glyph& glyph = glyphs_[static_cast<size_t>(ch)];
    glyph.length = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) glyph.bytes[i] = text[i];
  }
}

void TerminalRenderer::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  Forget();
}

void TerminalRenderer::Forget() {
  known_ = false;
  cursor_row_ = cursor_column_ = -1;
  attribute_ = -1;
  cursor_visible_ = -1;
}

void TerminalRenderer::AppendCharacter(std::string& out, uint8_t ch,
                                       bool utf8) {
  uint32_t code =
      utf8 ? Cp437ToUnicode(ch) : static_cast<uint8_t>(Cp437ToAscii(ch));
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void TerminalRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  if (ansi_move_) {
    out += "\x1b[";
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
  } else {
    out += capabilities_.move(row, column);
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

// The PC attribute byte: blink in bit 7, background in bits 4 to 6,
// foreground (with brightness in bit 3) in bits 0 to 3. Without bright
// colours a bright foreground is the dark one in bold; without colours a
// background shows as reverse video.
void TerminalRenderer::SetAttribute(uint8_t attribute, std::string& out) {
  if (attribute == attribute_) return;
  const TerminalCapabilities& c = capabilities_;
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  bool blink = (attribute & 0x80) != 0;
  bool bold = false, reverse = false;
  if (!c.colours) {
    reverse = background != 0;
    bold = foreground >= 8;
  } else if (foreground >= 8 && !c.bright_colours) {
    bold = true;
    foreground -= 8;
  }
  // Modes are only ever switched off all together.
  bool was_known = attribute_ >= 0;
  bool was_blink = false, was_bold = false, was_reverse = false;
  int was_foreground = -1, was_background = -1;
  if (was_known) {
    int old = attribute_;
    was_foreground = old & 0x0F;
    was_background = (old >> 4) & 0x07;
    was_blink = (old & 0x80) != 0;
    if (!c.colours) {
      was_reverse = was_background != 0;
      was_bold = was_foreground >= 8;
    } else if (was_foreground >= 8 && !c.bright_colours) {
      was_bold = true;
      was_foreground -= 8;
    }
  }
  if (!was_known || (was_blink && !blink) || (was_bold && !bold) ||
      (was_reverse && !reverse)) {
    out += c.plain;
    was_blink = was_bold = was_reverse = false;
    was_foreground = was_background = -1;
  }
  if (bold && !was_bold) out += c.bold;
  if (blink && !was_blink) out += c.blink;
  if (reverse && !was_reverse) out += c.reverse;
  if (c.colours) {
    if (foreground != was_foreground) out += c.foreground[foreground];
    if (background != was_background) out += c.background[background];
  }
  attribute_ = attribute;
}

void TerminalRenderer::PutCell(int row, int column, uint8_t ch,
                               uint8_t attribute, std::string& out) {
  const TerminalCapabilities& c = capabilities_;
  // The terminal's last cell: a terminal that wraps at once would scroll
  // the whole screen up a row. Its margins are switched off for the cell,
  // or the cell is left out where they cannot be.
  bool last_cell = row == rows_ - 1 && column == columns_ - 1;
  bool scrolls = last_cell && c.auto_margins && !c.eat_newline;
  if (scrolls && c.margins_off.empty()) return;
  if (row != cursor_row_ || column != cursor_column_) MoveTo(row, column, out);
  if (attribute != attribute_) SetAttribute(attribute, out);
  if (scrolls) out += c.margins_off;
  const Glyph& glyph = glyphs_[ch];
  out.append(glyph.bytes, glyph.length);
  if (scrolls) out += c.margins_on;
  if (column + 1 >= columns_) {
    // At the right margin the cursor's place depends on the terminal.
    cursor_row_ = cursor_column_ = -1;
  } else {
    ++cursor_column_;
  }
}

void TerminalRenderer::Clear(std::string& out) {
  // The page's own blank, so that a terminal that clears in the current
  // background shows the page's black around it.
  SetAttribute(kPlainAttribute, out);
  if (capabilities_.clear.empty()) {
    // A terminal that cannot clear gets every cell written over.
    known_ = false;
    return;
  }
  out += capabilities_.clear;
  cursor_row_ = cursor_column_ = 0;
  for (int i = 0; i < VideoPage::kBytes; i += 2) {
    shown_[i] = ' ';
    shown_[i + 1] = kPlainAttribute;
  }
  // Cleared to the default background, the page's black blanks are not
  // known to be there.
  known_ = capabilities_.background_erase || !capabilities_.colours;
}

void TerminalRenderer::ShowCursor(bool visible, std::string& out) {
  int wanted = visible ? 1 : 0;
  if (wanted == cursor_visible_) return;
  out += visible ? capabilities_.show_cursor : capabilities_.hide_cursor;
  cursor_visible_ = wanted;
}

void TerminalRenderer::Draw(const VideoPage& page, std::string& out) {
  if (!known_) Clear(out);
  bool everything = !known_;
  const auto& bytes = page.bytes();
  const int rows = std::min(rows_, VideoPage::kRows);
  const int columns = std::min(columns_, VideoPage::kColumns);
  const size_t row_bytes = static_cast<size_t>(columns) * 2;
  for (int row = 0; row < rows; ++row) {
    const int base = row * VideoPage::kColumns * 2;
    // A row as the terminal shows it is passed over at once.
    if (!everything && std::memcmp(&bytes[base], &shown_[base], row_bytes) == 0)
      continue;
    int next = -1;  // the column where writing would go on without a move
    // Cells that go on where the last one ended, in its attribute, are
    // gathered here and leave together; `going_on` is the column such a
    // cell would be in (-1: none), `in` its attribute.
    char run[VideoPage::kColumns * sizeof(Glyph::bytes)];
    size_t run_length = 0;
    int going_on = cursor_row_ == row ? cursor_column_ : -1;
    int in = attribute_;
    auto put = [&](int column, uint8_t ch, uint8_t attribute) {
      if (column == going_on && attribute == in && column + 1 < columns_) {
        const Glyph& glyph = glyphs_[ch];
        std::memcpy(run + run_length, glyph.bytes, sizeof(glyph.bytes));
        run_length += glyph.length;
        ++going_on;
        return;
      }
      out.append(run, run_length);
      run_length = 0;
      if (going_on >= 0) cursor_column_ = going_on;
      PutCell(row, column, ch, attribute, out);
      going_on = cursor_row_ == row ? cursor_column_ : -1;
      in = attribute_;
    };
    for (int column = 0; column < columns; ++column) {
      const int i = base + column * 2;
      if (!everything && bytes[i] == shown_[i] && bytes[i + 1] == shown_[i + 1])
        continue;
      if (next >= 0 && column > next && column - next <= kWriteThrough &&
          going_on == next) {
        for (int between = next; between < column; ++between) {
          int j = base + between * 2;
          put(between, bytes[j], bytes[j + 1]);
        }
      }
      put(column, bytes[i], bytes[i + 1]);
      next = column + 1;
    }
    out.append(run, run_length);
    if (going_on >= 0) cursor_column_ = going_on;
    // Every cell that differed was written (or, the last cell of a
    // terminal that cannot keep from scrolling, is taken as written).
    std::memcpy(&shown_[base], &bytes[base], row_bytes);
  }
  known_ = true;
  int cursor_row = page.cursor_row();
  int cursor_column = page.cursor_column();
  bool on_screen = cursor_row >= 0 && cursor_row < rows && cursor_column >= 0 &&
                   cursor_column < columns;
  if (on_screen) MoveTo(cursor_row, cursor_column, out);
  ShowCursor(page.cursor_visible() && on_screen, out);
}

void TerminalRenderer::DrawMessage(const std::vector<std::string>& lines,
                                   std::string& out) {
  Clear(out);
  known_ = false;  // the page is not on the terminal
  ShowCursor(false, out);
  int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    int row = top + static_cast<int>(i);
    if (row >= rows_) break;
    const std::string& line = lines[i];
    int width = std::min(static_cast<int>(line.size()), columns_);
    int column = std::max(0, (columns_ - width) / 2);
    MoveTo(row, column, out);
    // Short of the right margin, so the cursor's place stays known.
    if (column + width >= columns_) width = columns_ - column - 1;
    out.append(line, 0, static_cast<size_t>(std::max(width, 0)));
    cursor_column_ += std::max(width, 0);
  }
}

void TerminalRenderer::Enter(std::string& out) {
  out += capabilities_.enter_screen;
  Forget();
}

void TerminalRenderer::Leave(std::string& out) {
  out += capabilities_.plain;
  if (capabilities_.colours) out += capabilities_.default_colours;
  attribute_ = -1;
  MoveTo(rows_ - 1, 0, out);
  ShowCursor(true, out);
  out += capabilities_.leave_screen;
  Forget();
}

}  // namespace morv::platform
