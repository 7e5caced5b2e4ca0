#include "platform/caller_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace morv::platform {
namespace {

using Kind = CallerKey::Kind;
using Keys = std::vector<std::string>;

// A key as the tables write it: a printable ASCII character as itself, a
// CP437 character above 0x7F as "xNN", a control as "^C", the rest by name.
std::string Name(const CallerKey& key) {
  static const char* const kNames[] = {"", "", "Enter", "BS", "Esc"};
  // By NamedKey.
  static const char* const kNamedKeys[] = {
      "Up",   "Down", "Right", "Left", "Home", "End", "Ins",    "Del",
      "PgUp", "PgDn", "F1",    "F2",   "F3",   "F4",  "F5",     "F6",
      "F7",   "F8",   "F9",    "F10",  "F11",  "F12", "Paste[", "Paste]"};
  static_assert(std::size(kNamedKeys) == kNamedKeyCount);
  char buffer[32];
  switch (key.kind) {
    case Kind::kChar:
      if (key.ch < 0x20 || key.ch == 0x7F) return "bad char";
      if (key.ch < 0x80) return std::string(1, static_cast<char>(key.ch));
      std::snprintf(buffer, sizeof buffer, "x%02X", key.ch);
      return buffer;
    case Kind::kControl:
      if (key.ch >= 0x20) return "bad control";
      return std::string("^") + static_cast<char>('@' + key.ch);
    case Kind::kNamed:
      return kNamedKeys[static_cast<int>(key.named)];
    case Kind::kCursorReport:
      std::snprintf(buffer, sizeof buffer, "CPR %d;%d", key.row, key.column);
      return buffer;
    default:
      return kNames[static_cast<int>(key.kind)];
  }
}

Keys Drain(CallerKeyDecoder& decoder) {
  Keys keys;
  while (std::optional<CallerKey> key = decoder.NextKey())
    keys.push_back(Name(*key));
  return keys;
}

// Feeds `bytes`; a '|' stands for a pause (Timeout). `pieces` > 0 feeds
// them that many bytes at a time, to show that cuts change nothing.
Keys Decode(const std::string& bytes, CallerKeyDecoder::Options options = {},
            size_t pieces = 0) {
  CallerKeyDecoder decoder(options);
  std::string run;
  auto flush = [&] {
    if (pieces == 0) {
      decoder.Feed(run);
    } else {
      for (size_t at = 0; at < run.size(); at += pieces)
        decoder.Feed(std::string_view(run).substr(at, pieces));
    }
    run.clear();
  };
  for (char c : bytes) {
    if (c == '|') {
      flush();
      decoder.Timeout();
    } else {
      run += c;
    }
  }
  flush();
  return Drain(decoder);
}

struct Case {
  const char* name;
  std::string bytes;
  Keys want;
};

void CheckTable(const std::vector<Case>& cases,
                CallerKeyDecoder::Options options) {
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, Decode(c.bytes, options)) << c.name;
    // Cut at every point, the same bytes give the same keys.
    for (size_t pieces : {1, 2, 3})
      EXPECT_EQ(c.want, Decode(c.bytes, options, pieces))
          << c.name << " in pieces of " << pieces;
  }
}

TEST(CallerKeyDecoder, EnterBackspaceAndControls) {
  CheckTable(
      {
          {"text", "aZ9 ~", {"a", "Z", "9", " ", "~"}},
          {"CR", "a\rb", {"a", "Enter", "b"}},
          {"CR LF is one Enter", "a\r\nb", {"a", "Enter", "b"}},
          {"CR NUL is one Enter",
           std::string("a\r\0b", 4),
           {"a", "Enter", "b"}},
          {"LF alone is Enter", "a\nb", {"a", "Enter", "b"}},
          {"CR CR LF is two", "\r\r\n", {"Enter", "Enter"}},
          {"CR LF LF is two", "\r\n\n", {"Enter", "Enter"}},
          {"NUL alone is no key", std::string("a\0b", 3), {"a", "b"}},
          {"DEL and BS both erase",
           "5\x7f"
           "7\b",
           {"5", "BS", "7", "BS"}},
          {"controls are never characters",
           "\x03\t\x0b\x18\x1a",
           {"^C", "^I", "^K", "^X", "^Z"}},
          {"raw line: LF after a pause is its own Enter",
           "\r|\n",
           {"Enter", "Enter"}},
      },
      {});
}

TEST(CallerKeyDecoder, TelnetLfBelongsToItsCrEvenAfterAPause) {
  CheckTable(
      {
          {"CR LF", "\r\n5", {"Enter", "5"}},
          {"CR pause LF", "\r|\n5", {"Enter", "5"}},
          {"CR pause NUL",
           std::string("\r|\0"
                       "5",
                       4),
           {"Enter", "5"}},
          {"LF alone", "\n", {"Enter"}},
      },
      {.telnet = true});
}

TEST(CallerKeyDecoder, EscapeSequencesAreKeysNeverCharacters) {
  CheckTable(
      {
          {"arrows CSI",
           "\x1b[A\x1b[B\x1b[C\x1b[D",
           {"Up", "Down", "Right", "Left"}},
          {"arrows SS3",
           "\x1bOA\x1bOB\x1bOC\x1bOD",
           {"Up", "Down", "Right", "Left"}},
          {"modified arrow", "\x1b[1;5A", {"Up"}},
          {"home end",
           "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
           {"Home", "End", "Home", "End", "Home", "End", "Home", "End"}},
          {"ins del pgup pgdn",
           "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
           {"Ins", "Del", "PgUp", "PgDn"}},
          {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {"F1", "F2", "F3", "F4"}},
          {"F1-F4 VT220",
           "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
           {"F1", "F2", "F3", "F4"}},
          {"F5-F12",
           "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~"
           "\x1b[24~",
           {"F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}},
          {"F1 and F5 Linux console", "\x1b[[A\x1b[[E", {"F1", "F5"}},
          {"shift F5", "\x1b[15;2~", {"F5"}},
          {"keypad in application mode",
           "\x1bOp\x1bOy\x1bOm\x1bOM",
           {"0", "9", "-", "Enter"}},
          {"cursor report", "\x1b[24;80R", {"CPR 24;80"}},
          {"cursor report, empty numbers", "\x1b[;R", {"CPR 1;1"}},
          {"bracketed paste",
           "\x1b[200~hi\x1b[201~",
           {"Paste[", "h", "i", "Paste]"}},
          {"unknown sequences vanish whole",
           "\x1b[99~\x1b[?1;2c\x1b[>0;95;0c\x1b[Z\x1b[I\x1b[[Zq\x1b[1;2;3A"
           "\x1b[ q",
           {"q"}},
          {"F13 and up are no keys", "\x1b[25~\x1b[34~x", {"x"}},
      },
      {});
}

TEST(CallerKeyDecoder, EscapeAloneAndCutSequences) {
  CheckTable(
      {
          {"ESC after a pause", "\x1b|a", {"Esc", "a"}},
          {"ESC at the very end waits", "\x1b", {}},
          {"ESC ESC", "\x1b\x1b[A", {"Esc", "Up"}},
          {"ESC before Enter", "\x1b\r", {"Esc", "Enter"}},
          {"Alt with a letter", "\x1bx", {"Esc", "x"}},
          {"ESC [ dropped on a pause", "\x1b[|[", {"["}},
          {"ESC O dropped on a pause", "\x1bO|O", {"O"}},
          {"partial CSI dropped on a pause", "\x1b[1;|5", {"5"}},
          {"a control cuts a sequence", "\x1b[1\r", {"Enter"}},
          {"a control cuts SS3", "\x1bO\x7f", {"BS"}},
      },
      {});
}

TEST(CallerKeyDecoder, EndlessSequenceIsDroppedWhole) {
  std::string digits(5000, '7');
  EXPECT_EQ(Keys({"z"}), Decode("\x1b[" + digits + "~z"));
  EXPECT_EQ(Keys({"z"}), Decode("\x1bO" + digits + "Pz"));
  // Nothing of it is kept: a pause or a control ends it.
  EXPECT_EQ(Keys({"5"}), Decode("\x1b[" + digits + "|5"));
  EXPECT_EQ(Keys({"Enter", "5"}), Decode("\x1b[" + digits + "\r5"));
  // A short sequence after a cut-off one is read as usual.
  EXPECT_EQ(Keys({"Up"}), Decode("\x1b[" + digits + "A\x1b[A"));
}

TEST(CallerKeyDecoder, Cp437CallerSendsBytesAsTheyAre) {
  CheckTable(
      {
          {"box corner", "\xc9\xcd", {"xC9", "xCD"}},
          {"e acute", "\x82", {"x82"}},
          {"UTF-8 bytes are CP437 characters here", "\xc3\xa9", {"xC3", "xA9"}},
      },
      {});
}

TEST(CallerKeyDecoder, Utf8CallerGetsCp437Characters) {
  CheckTable(
      {
          {"e acute", "\xc3\xa9", {"x82"}},
          {"box corner", "\xe2\x95\x94", {"xC9"}},
          {"greek beta as sharp s", "\xce\xb2", {"xE1"}},
          {"no-break space", "\xc2\xa0", {"xFF"}},
          {"euro has no CP437 form",
           "\xe2\x82\xac"
           "a",
           {"a"}},
          {"emoji has none",
           "\xf0\x9f\x98\x80"
           "a",
           {"a"}},
          {"a glyph of a control is no key",
           "\xe2\x98\xba\xe2\x8c\x82"
           "a",
           {"a"}},
          {"overlong slash",
           "\xc0\xaf\xe0\x80\xaf"
           "a",
           {"a"}},
          {"surrogate",
           "\xed\xa0\x80"
           "a",
           {"a"}},
          {"cut short by text", "\xc3z", {"z"}},
          {"cut short by a sequence", "\xe2\x95\x1b[A", {"Up"}},
          {"cut short by a pause",
           "\xe2\x95|\x94"
           "a",
           {"a"}},
          {"stray continuation bytes",
           "\x80\xbf"
           "a",
           {"a"}},
          {"DEL still erases", "\xc3\xa9\x7f", {"x82", "BS"}},
      },
      {.utf8 = true});
}

TEST(CallerKeyDecoder, CharacterSetCanChangeDuringTheCall) {
  CallerKeyDecoder decoder;
  decoder.Feed("\xc3\xa9");
  decoder.set_utf8(true);
  decoder.Feed("\xc3\xa9\xc3");
  decoder.set_utf8(false);  // the cut character goes with the change
  decoder.Feed("\xa9");
  EXPECT_EQ(Keys({"xC3", "xA9", "x82", "xA9"}), Drain(decoder));
}

TEST(CallerKeyDecoder, WaitsOnlyWhileSomethingIsOpen) {
  struct {
    const char* name;
    CallerKeyDecoder::Options options;
    std::string bytes;
    bool waiting;
  } cases[] = {
      {"nothing", {}, "", false},
      {"text", {}, "ab", false},
      {"ESC", {}, "\x1b", true},
      {"CSI", {}, "\x1b[2", true},
      {"whole sequence", {}, "\x1b[21~", false},
      {"UTF-8 lead", {.utf8 = true}, "\xe2", true},
      {"raw line after CR", {}, "\r", true},
      {"raw line after CR LF", {}, "\r\n", false},
      {"telnet after CR", {.telnet = true}, "\r", false},
  };
  for (const auto& c : cases) {
    CallerKeyDecoder decoder(c.options);
    decoder.Feed(c.bytes);
    EXPECT_EQ(c.waiting, decoder.waiting()) << c.name;
    decoder.Timeout();
    EXPECT_FALSE(decoder.waiting()) << c.name;
  }
}

TEST(CallerKeyDecoder, FloodKeepsTheFirstKeysAndStaysBounded) {
  CallerKeyDecoder decoder;
  for (int i = 0; i < 10000; ++i) decoder.Feed("\x1b[12;40R");
  decoder.Feed("x");
  Keys keys = Drain(decoder);
  ASSERT_EQ(CallerKeyDecoder::kMaxKeys, keys.size());
  EXPECT_EQ("CPR 12;40", keys.front());
  EXPECT_EQ("CPR 12;40", keys.back());
  // Once taken, keys flow again.
  decoder.Feed("y");
  EXPECT_EQ(Keys({"y"}), Drain(decoder));
}

TEST(CallerKeyDecoder, AnyBytesGiveOnlyWellFormedKeys) {
  for (bool utf8 : {false, true}) {
    CallerKeyDecoder decoder({.utf8 = utf8});
    uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
      x = x * 1103515245 + 12345;
      decoder.Feed(static_cast<uint8_t>(x >> 24));
      if ((x & 0xFF) == 7) decoder.Timeout();
      while (std::optional<CallerKey> key = decoder.NextKey()) {
        std::string name = Name(*key);
        ASSERT_NE("bad char", name);
        ASSERT_NE("bad control", name);
        if (key->kind == Kind::kCursorReport) {
          ASSERT_GE(key->row, 1);
          ASSERT_LE(key->row, 9999);
        }
      }
    }
  }
}

}  // namespace
}  // namespace morv::platform
