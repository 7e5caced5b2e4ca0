// Fuzz target: the caller's keys and the caller's UTF-8. The first byte
// picks telnet and UTF-8; the rest are the caller's bytes. Cut into pieces
// at the places the input picks they must give the keys they give whole;
// with pauses between the pieces every key must still be one the door can
// take. The UTF-8 decoder must give the same text whole and in pieces, and
// CP437 sent as UTF-8 must come back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/caller_keys.h"
#include "platform/cp437.h"

namespace {

using morv::platform::CallerKey;
using morv::platform::CallerKeyDecoder;
using Kind = CallerKey::Kind;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckKey(const CallerKey& key) {
  switch (key.kind) {
    case Kind::kChar:
      Check(key.ch >= 0x20 && key.ch != 0x7F);
      break;
    case Kind::kControl:
      Check(key.ch > 0 && key.ch < 0x20 && key.ch != 8 && key.ch != '\r' &&
            key.ch != '\n' && key.ch != 27);
      break;
    case Kind::kCursorReport:
      Check(key.row >= 1 && key.row <= 9999 && key.column >= 1 &&
            key.column <= 9999);
      break;
    case Kind::kNamed:
      Check(key.named <= morv::platform::NamedKey::kPasteEnd);
      break;
    default:
      Check(key.kind <= Kind::kCursorReport);
  }
}

std::vector<CallerKey> Drain(CallerKeyDecoder& decoder) {
  std::vector<CallerKey> keys;
  while (std::optional<CallerKey> key = decoder.NextKey()) {
    CheckKey(*key);
    keys.push_back(*key);
  }
  return keys;
}

// Feeds `bytes` in pieces whose lengths `cuts` gives; with `pause`, a
// piece whose length is odd is followed by a pause.
std::vector<CallerKey> DecodeInPieces(CallerKeyDecoder::Options options,
                                      std::string_view bytes,
                                      std::string_view cuts, bool pause) {
  CallerKeyDecoder decoder(options);
  std::vector<CallerKey> keys;
  size_t at = 0;
  for (char cut : cuts) {
    if (at >= bytes.size()) break;
    size_t length = static_cast<unsigned char>(cut) % 8;
    decoder.Feed(bytes.substr(at, length));
    at += std::min(length, bytes.size() - at);
    if (pause && length % 2 == 1) {
      decoder.Timeout();
      Check(!decoder.waiting());
    }
    for (const CallerKey& key : Drain(decoder)) keys.push_back(key);
  }
  decoder.Feed(bytes.substr(at));
  decoder.Timeout();
  Check(!decoder.waiting());
  for (const CallerKey& key : Drain(decoder)) keys.push_back(key);
  return keys;
}

void CheckKeys(CallerKeyDecoder::Options options, std::string_view bytes,
               std::string_view cuts) {
  CallerKeyDecoder whole(options);
  whole.Feed(bytes);
  whole.Timeout();
  std::vector<CallerKey> want = Drain(whole);
  // Every key takes at least one byte.
  Check(want.size() <= bytes.size());
  // Taken as they come, keys are never lost to the bound on those waiting.
  std::vector<CallerKey> pieces = DecodeInPieces(options, bytes, cuts, false);
  if (want.size() < CallerKeyDecoder::kMaxKeys) Check(pieces == want);
  Check(DecodeInPieces(options, bytes, cuts, true).size() <= bytes.size());
}

void CheckUtf8(std::string_view bytes, std::string_view cuts) {
  morv::platform::Utf8ToCp437 whole;
  std::string want;
  whole.Feed(bytes, want);
  Check(want.size() <= bytes.size());

  morv::platform::Utf8ToCp437 pieces;
  std::string got;
  size_t at = 0;
  for (char cut : cuts) {
    if (at >= bytes.size()) break;
    size_t length = static_cast<unsigned char>(cut) % 8;
    pieces.Feed(bytes.substr(at, length), got);
    at += std::min(length, bytes.size() - at);
  }
  pieces.Feed(bytes.substr(at), got);
  Check(got == want);

  // Any CP437 text survives the trip to a UTF-8 terminal and back.
  morv::platform::Utf8ToCp437 back;
  std::string round_trip;
  back.Feed(morv::platform::Cp437ToUtf8(bytes), round_trip);
  Check(round_trip == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CallerKeyDecoder::Options options;
  options.telnet = (data[0] & 1) != 0;
  options.utf8 = (data[0] & 2) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view cuts = rest.substr(rest.size() / 2);
  CheckKeys(options, rest, cuts);
  CheckUtf8(rest, cuts);
  return 0;
}
