#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace morv::platform {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  EXPECT_EQ(U' ', Cp437ToUnicode(0x00));
  EXPECT_EQ(U'\u263A', Cp437ToUnicode(0x01));  // smiling face
  EXPECT_EQ(U'A', Cp437ToUnicode('A'));
  EXPECT_EQ(U'\u2302', Cp437ToUnicode(0x7F));  // house
  EXPECT_EQ(U'\u00E9', Cp437ToUnicode(0x82));  // e acute
  EXPECT_EQ(U'\u2592', Cp437ToUnicode(0xB1));  // medium shade
  EXPECT_EQ(U'\u2554', Cp437ToUnicode(0xC9));  // double top-left corner
  EXPECT_EQ(U'\u00A0', Cp437ToUnicode(0xFF));  // no-break space
}

TEST(Cp437Test, EveryByteRoundTripsExceptTheBlankNul) {
  for (int byte = 1; byte < 256; ++byte) {
    auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(byte, *back) << byte;
  }
  EXPECT_EQ(0x20, UnicodeToCp437(Cp437ToUnicode(0x00)));
}

TEST(Cp437Test, UnknownCodePointsHaveNoByte) {
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());  // euro sign
  EXPECT_FALSE(UnicodeToCp437(U'\U0001F600').has_value());
}

TEST(Cp437Test, AsciiFallbackIsPrintableAndLooksAlike) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = Cp437ToAscii(static_cast<uint8_t>(byte));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
  }
  EXPECT_EQ('x', Cp437ToAscii('x'));
  EXPECT_EQ('+', Cp437ToAscii(0xC9));
  EXPECT_EQ('-', Cp437ToAscii(0xCD));
  EXPECT_EQ('|', Cp437ToAscii(0xBA));
  EXPECT_EQ('#', Cp437ToAscii(0xB1));
  EXPECT_EQ('e', Cp437ToAscii(0x82));
}

std::string Utf8Decoded(std::string_view bytes, size_t piece) {
  Utf8ToCp437 decoder;
  std::string out;
  for (size_t at = 0; at < bytes.size(); at += piece)
    decoder.Feed(bytes.substr(at, piece), out);
  return out;
}

TEST(Cp437Utf8Test, EveryByteRoundTripsThroughTheLine) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    std::string one(1, static_cast<char>(byte));
    std::string utf8 = Cp437ToUtf8(one);
    EXPECT_EQ(one, Utf8Decoded(utf8, 1)) << byte;
    // Printable ASCII and the controls a terminal acts on go as they are;
    // every other byte goes as its glyph.
    bool as_is = (byte >= 0x20 && byte < 0x7F) ||
                 IsTerminalControl(static_cast<uint8_t>(byte));
    EXPECT_EQ(as_is, one == utf8) << byte;
    all += one;
  }
  // The whole page at once, cut anywhere, comes back the same.
  std::string line = Cp437ToUtf8(all);
  for (size_t piece : {1, 2, 5, 1000}) EXPECT_EQ(all, Utf8Decoded(line, piece));
}

TEST(Cp437Utf8Test, EncodesWhatABbsScreenSends) {
  struct {
    const char* name;
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"escape sequences untouched", "\x1b[2J\x1b[H\x1b[1;33mHi\x1b[0m",
       "\x1b[2J\x1b[H\x1b[1;33mHi\x1b[0m"},
      {"line ends, bell, backspace, tab, form feed", "a\r\n\a\b\t\f",
       "a\r\n\a\b\t\f"},
      {"DEL stays DEL", "\x7f", "\x7f"},
      {"box frame", "\xc9\xcd\xbb", "\u2554\u2550\u2557"},
      {"shades and blocks", "\xb0\xb1\xb2\xdb", "\u2591\u2592\u2593\u2588"},
      {"accented letters", "\x82\x81", "\u00e9\u00fc"},
      {"pointer glyph, not a control", "\x10", "\u25ba"},
      {"SO and SI shown, never a character-set switch", "\x0e\x0f",
       "\u266b\u263c"},
      {"ENQ shown, never an answer-back request", "\x05", "\u2663"},
      {"no-break space", "\xff", "\u00a0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.utf8, Cp437ToUtf8(c.cp437)) << c.name;
}

TEST(Cp437Utf8Test, DecoderDropsWhatHasNoCp437Form) {
  struct {
    const char* name;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"ASCII", "Hello\r", "Hello\r"},
      {"box corner and e acute", "\u2554\u00e9", "\xc9\x82"},
      {"look-alike beta", "\u03b2", "\xe1"},
      {"euro sign", "a\u20acb", "ab"},
      {"emoji", "a\U0001F600b", "ab"},
      {"lone continuation bytes",
       "a\x80\xbf"
       "b",
       "ab"},
      {"bytes that start nothing",
       "a\xc0\xc1\xf5\xff"
       "b",
       "ab"},
      {"overlong forms",
       "a\xc1\x81\xe0\x81\x81\xf0\x80\x81\x81"
       "b",
       "ab"},
      {"surrogate",
       "a\xed\xa0\x80"
       "b",
       "ab"},
      {"beyond U+10FFFF",
       "a\xf4\x90\x80\x80"
       "b",
       "ab"},
      {"cut short by ASCII", "\xe2\x95z", "z"},
      {"cut short by another lead", "\xe2\xc3\xa9", "\x82"},
      {"cut short at the end", "a\xe2\x95", "a"},
  };
  for (const auto& c : cases) {
    for (size_t piece : {1, 2, 100})
      EXPECT_EQ(c.cp437, Utf8Decoded(c.utf8, piece))
          << c.name << " in pieces of " << piece;
  }
}

TEST(Cp437Utf8Test, DecoderKnowsWhenACharacterIsOpen) {
  Utf8ToCp437 decoder;
  EXPECT_FALSE(decoder.Add(0xE2));
  EXPECT_TRUE(decoder.pending());
  decoder.Reset();
  EXPECT_FALSE(decoder.pending());
  EXPECT_FALSE(decoder.Add(0x95));  // the rest of the dropped character
  EXPECT_EQ(uint8_t{'x'}, decoder.Add('x'));
}

}  // namespace
}  // namespace morv::platform
