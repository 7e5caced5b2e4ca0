#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::platform {
namespace {

using Keys = std::vector<std::string>;

std::string Ext(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

// Feeds `bytes`; a '|' in the table stands for a pause (Timeout).
Keys Decode(const std::string& bytes, bool pause_at_end = false) {
  KeyDecoder decoder;
  Keys keys;
  for (char c : bytes) {
    if (c == '|') {
      decoder.Timeout();
    } else {
      decoder.Add(static_cast<uint8_t>(c));
    }
  }
  if (pause_at_end) decoder.Timeout();
  for (std::string key = decoder.NextKey(); !key.empty();
       key = decoder.NextKey()) {
    keys.push_back(key);
  }
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  Keys want;
};

TEST(KeyDecoderTest, DecodesTable) {
  const Case cases[] = {
      {"text", "aZ9 ~", {"a", "Z", "9", " ", "~"}},
      {"enter as cr and lf", "\r\n", {"\r", "\r"}},
      {"del and bs are backspace", "\x7f\x08", {"\b", "\b"}},
      {"control chars pass", "\x03\t\x1a", {"\x03", "\t", "\x1a"}},
      {"nul is ctrl-@", std::string(1, '\0'), {Ext(3)}},
      {"f1 ss3", "\x1bOP", {Ext(59)}},
      {"f4 ss3", "\x1bOS", {Ext(62)}},
      {"f1 vt220", "\x1b[11~", {Ext(59)}},
      {"f1 linux", "\x1b[[A", {Ext(59)}},
      {"f5 linux", "\x1b[[E", {Ext(63)}},
      {"f5 xterm", "\x1b[15~", {Ext(63)}},
      {"f10 xterm", "\x1b[21~", {Ext(68)}},
      {"f11 f12", "\x1b[23~\x1b[24~", {Ext(133), Ext(134)}},
      {"shift f1 csi", "\x1b[1;2P", {Ext(59)}},
      {"shift f1 old xterm", "\x1bO2P", {Ext(59)}},
      {"shift f5", "\x1b[15;2~", {Ext(63)}},
      {"arrows csi",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Ext(72), Ext(80), Ext(77), Ext(75)}},
      {"arrows ss3", "\x1bOA\x1bOD", {Ext(72), Ext(75)}},
      {"ctrl up", "\x1b[1;5A", {Ext(72)}},
      {"home end",
       "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~",
       {Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"ins del pgup pgdn",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {Ext(82), Ext(83), Ext(73), Ext(81)}},
      {"alt-x either case", "\x1bx\x1bX", {Ext(45), Ext(45)}},
      {"alt-n", "\x1bn", {Ext(49)}},
      {"alt-q and alt-m", "\x1bq\x1bm", {Ext(16), Ext(50)}},
      {"lone esc after pause", "\x1b|a", {"\x1b", "a"}},
      {"esc esc", "\x1b\x1b[A", {"\x1b", Ext(72)}},
      {"esc before enter", "\x1b\r", {"\x1b", "\r"}},
      {"esc o pause is alt-o", "\x1bO|", {Ext(24)}},
      {"unknown csi swallowed", "\x1b[99~\x1b[?1;2c\x1b[200~x", {"x"}},
      {"cursor report is not f3", "\x1b[24;80R", {}},
      {"unknown linux swallowed", "\x1b[[Zq", {"q"}},
      {"alt digit swallowed",
       "\x1b"
       "5k",
       {"k"}},
      {"partial csi dropped on pause", "\x1b[1;|b", {"b"}},
      {"control cuts csi", "\x1b[1\r", {"\r"}},
      {"e acute", "\xc3\xa9", {"\x82"}},
      {"box corner", "\xe2\x95\x94", {"\xc9"}},
      {"greek beta as sharp s", "\xce\xb2", {"\xe1"}},
      {"euro has no glyph",
       "\xe2\x82\xac"
       "a",
       {"a"}},
      {"emoji has no glyph", "\xf0\x9f\x98\x80", {}},
      {"cut utf8 then text", "\xc3z", {"z"}},
      {"stray continuation",
       "\x80\xbf"
       "a",
       {"a"}},
      {"partial utf8 dropped on pause", "\xe2\x95|", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, Decode(c.bytes)) << c.name;
  }
}

TEST(KeyDecoderTest, WaitsOnlyDuringPartialSequences) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.waiting());
  decoder.Add(0x1b);
  EXPECT_TRUE(decoder.waiting());
  EXPECT_FALSE(decoder.HasKey());
  decoder.Add('[');
  decoder.Add('2');
  EXPECT_TRUE(decoder.waiting());
  decoder.Add('1');
  decoder.Add('~');
  EXPECT_FALSE(decoder.waiting());
  EXPECT_EQ(Ext(68), decoder.NextKey());
  EXPECT_EQ("", decoder.NextKey());
}

TEST(KeyDecoderTest, TimeoutWithNothingPendingIsHarmless) {
  EXPECT_EQ(Keys({"a"}), Decode("a||", true));
}

TEST(KeyDecoderTest, OverlongSequenceStaysSwallowed) {
  std::string bytes = "\x1b[";
  bytes += std::string(100, '1');
  bytes += "~z";
  EXPECT_EQ(Keys({"z"}), Decode(bytes));
}

}  // namespace
}  // namespace morv::platform
