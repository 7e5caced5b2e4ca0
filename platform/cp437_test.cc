#include "platform/cp437.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace morv::platform
