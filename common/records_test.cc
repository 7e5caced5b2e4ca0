#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/city_record.h"
#include "common/player_record.h"

namespace morv {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& bytes, std::initializer_list<uint8_t> more) {
  bytes.insert(bytes.end(), more);
}

void Append(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

template <size_t N>
Bytes AsVector(const std::array<uint8_t, N>& bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

// A player record with a different value in every field, and a name longer
// than the field.
PlayerRecord SamplePlayer() {
  PlayerRecord p;
  p.Name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789xyz";  // 39 characters
  p.Food = 1000;
  p.Fuel = 25;
  p.Troops = -1;
  p.Commandos = 300;
  p.Spies = 2;
  p.CityNumber = 34;
  p.SearchMap = FreshSearchMap();
  p.Score = 70000;
  p.HqCity = 17;
  p.HqForces = 1999;
  return p;
}

Bytes SamplePlayerBytes() {
  Bytes b;
  Append(b, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");  //   0 Name, cut to 35
  Append(b, {0xE8, 0x03, 0x00, 0x00});               //  35 Food 1000
  Append(b, {0x19, 0x00, 0x00, 0x00});               //  39 Fuel 25
  Append(b, {0xFF, 0xFF, 0xFF, 0xFF});               //  43 Troops -1
  Append(b, {0x2C, 0x01, 0x00, 0x00});               //  47 Commandos 300
  Append(b, {0x02, 0x00, 0x00, 0x00});               //  51 Spies 2
  Append(b, {0x22, 0x00, 0x00, 0x00});               //  55 CityNumber 34
  for (int cell = 1; cell <= 100; ++cell)            //  59 SearchMap
    Append(b, cell == 45 ? "@X09X" : "@X07?");
  Append(b, {0x70, 0x11, 0x01, 0x00});  // 559 Score 70000
  Append(b, {0x11, 0x00, 0x00, 0x00});  // 563 HqCity 17
  Append(b, {0xCF, 0x07, 0x00, 0x00});  // 567 HqForces 1999
  return b;
}

TEST(PlayerRecordTest, EncodesEveryFieldAtItsOffset) {
  Bytes want = SamplePlayerBytes();
  ASSERT_EQ(571u, want.size());
  EXPECT_EQ(want, AsVector(EncodePlayer(SamplePlayer())));
}

TEST(PlayerRecordTest, DecodesEveryFieldFromItsOffset) {
  Bytes bytes = SamplePlayerBytes();
  PlayerRecord want = SamplePlayer();
  want.Name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
  PlayerRecord got = DecodePlayer(
      std::span<const uint8_t, kPlayerRecordSize>(bytes.data(), bytes.size()));
  EXPECT_EQ(want, got);

  // Over a record that holds other figures and texts of other lengths,
  // nothing of them is left.
  PlayerRecord over;
  over.Name = "Bob";
  over.SearchMap = std::string(900, 'Q');
  over.Score = -5;
  DecodePlayerOnto(
      std::span<const uint8_t, kPlayerRecordSize>(bytes.data(), bytes.size()),
      over);
  EXPECT_EQ(want, over);
}

TEST(PlayerRecordTest, ShortTextsArePaddedWithBlanks) {
  PlayerRecord p;
  p.Name = "Sam";
  p.SearchMap = "x";  // what the game writes for a killed player
  PlayerBytes bytes = EncodePlayer(p);
  EXPECT_EQ("Sam" + std::string(32, ' '),
            std::string(bytes.begin(), bytes.begin() + 35));
  EXPECT_EQ("x" + std::string(499, ' '),
            std::string(bytes.begin() + 59, bytes.begin() + 559));
  PlayerRecord back = DecodePlayer(bytes);
  EXPECT_EQ("Sam" + std::string(32, ' '), back.Name);
  EXPECT_EQ(35u, back.Name.size());
}

TEST(PlayerRecordTest, NewSlotMapStaysZeroBytes) {
  PlayerRecord slot;
  slot.Name = "x";
  PlayerBytes bytes = EncodePlayer(slot);
  for (int i = 59; i < 559; ++i) ASSERT_EQ(0, bytes[i]) << "offset " << i;
  PlayerRecord back = DecodePlayer(bytes);
  EXPECT_EQ(std::string(500, '\0'), back.SearchMap);
}

TEST(PlayerRecordTest, RoundTripsByteForByte) {
  Bytes bytes = SamplePlayerBytes();
  bytes[40] = 0x80;   // Fuel 0x80000019: a negative number
  bytes[100] = 0x00;  // a zero byte inside the map
  bytes[0] = 0xC9;    // an 8-bit character in the name
  PlayerRecord p = DecodePlayer(
      std::span<const uint8_t, kPlayerRecordSize>(bytes.data(), bytes.size()));
  EXPECT_EQ(bytes, AsVector(EncodePlayer(p)));
  EXPECT_EQ(p, DecodePlayer(EncodePlayer(p)));
}

TEST(FreshSearchMapTest, AllUnsearchedButThePlayerAtTheCentre) {
  std::string map = FreshSearchMap();
  ASSERT_EQ(500u, map.size());
  for (int cell = 1; cell <= 100; ++cell) {
    std::string want = cell == 45 ? "@X09X" : "@X07?";
    EXPECT_EQ(want, map.substr((cell - 1) * 5, 5)) << "cell " << cell;
  }
  EXPECT_EQ("@X09X", map.substr(220, 5));  // column 5, row 5
}

CityRecord SampleCity() {
  CityRecord c;
  c.BaseHolder = {1, 2, 50, 0};
  c.CommPostX = 7;
  c.CommPostY = 3;
  c.CommPostHolder = 12;
  c.Owner = 100;
  c.BaseTroops = {100, 200, 300, 500};
  c.CacheFood = 123456;
  c.CacheFuel = -2;
  return c;
}

Bytes SampleCityBytes() {
  Bytes b;
  Append(b, {0x01, 0x00, 0x00, 0x00});  //  0 BaseHolder(1) 1
  Append(b, {0x02, 0x00, 0x00, 0x00});  //  4 BaseHolder(2) 2
  Append(b, {0x32, 0x00, 0x00, 0x00});  //  8 BaseHolder(3) 50
  Append(b, {0x00, 0x00, 0x00, 0x00});  // 12 BaseHolder(4) 0
  Append(b, {0x07, 0x00, 0x00, 0x00});  // 16 CommPostX 7
  Append(b, {0x03, 0x00, 0x00, 0x00});  // 20 CommPostY 3
  Append(b, {0x0C, 0x00, 0x00, 0x00});  // 24 CommPostHolder 12
  Append(b, {0x64, 0x00, 0x00, 0x00});  // 28 Owner 100
  Append(b, {0x64, 0x00, 0x00, 0x00});  // 32 BaseTroops(1) 100
  Append(b, {0xC8, 0x00, 0x00, 0x00});  // 36 BaseTroops(2) 200
  Append(b, {0x2C, 0x01, 0x00, 0x00});  // 40 BaseTroops(3) 300
  Append(b, {0xF4, 0x01, 0x00, 0x00});  // 44 BaseTroops(4) 500
  Append(b, {0x40, 0xE2, 0x01, 0x00});  // 48 CacheFood 123456
  Append(b, {0xFE, 0xFF, 0xFF, 0xFF});  // 52 CacheFuel -2
  return b;
}

TEST(CityRecordTest, EncodesEveryFieldAtItsOffset) {
  Bytes want = SampleCityBytes();
  ASSERT_EQ(56u, want.size());
  EXPECT_EQ(want, AsVector(EncodeCity(SampleCity())));
}

TEST(CityRecordTest, DecodesAndRoundTrips) {
  Bytes bytes = SampleCityBytes();
  CityRecord got = DecodeCity(
      std::span<const uint8_t, kCityRecordSize>(bytes.data(), bytes.size()));
  EXPECT_EQ(SampleCity(), got);
  EXPECT_EQ(bytes, AsVector(EncodeCity(got)));
}

TEST(CityRecordTest, HolderAndOwnerCodes) {
  struct Case {
    int32_t code;
    bool holder;
    bool owner;
  };
  const Case cases[] = {
      {0, true, true},    {1, true, true},     {50, true, true},
      {100, false, true}, {-1, false, false},  {51, false, false},
      {99, false, false}, {101, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.holder, IsValidHolder(c.code)) << c.code;
    EXPECT_EQ(c.owner, IsValidOwner(c.code)) << c.code;
  }
}

}  // namespace
}  // namespace morv
