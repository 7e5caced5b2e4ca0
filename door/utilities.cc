// Small services for the game: random numbers mixed with the clock, ANSI
// music and interruptible listings.
#include <algorithm>
#include <cmath>

#include "door/door.h"

namespace morv::door {
namespace {

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

int64_t Door::RandomNumber(double low, double high) {
  platform::LocalTime now = clock_.Now();
  // The time of day, to the clock's resolution, goes into the seed on
  // every call; the rest of the state carries over, so two draws within
  // one tick still differ.
  random_state_ ^= static_cast<uint64_t>(now.SecondsOfDay()) * 100 +
                   static_cast<uint64_t>(now.hundredths);
  double r = static_cast<double>(SplitMix(random_state_) >> 11) * 0x1.0p-53;
  double value = std::floor(std::floor(r * (high - low)) + low);
  // r x (high - low) can round up to the whole span when the span is wide;
  // high itself is never drawn.
  if (high > low && value >= high) value = std::ceil(high) - 1;
  constexpr double kLimit = 9.0e18;
  return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

void Door::PlayMusic(const std::string& notes, int enable) {
  if (state.Call.AnsiEnabled == 0 || notes.empty() || enable == 0) return;
  // Only a terminal that plays music may be sent it: any other prints the
  // notes. Music terminals take ESC [ | notes Ctrl-N.
  if (state.AnsiMusic != 1) return;
  std::string sequence = "\x1b[|" + notes + "\x0e";
  local_echo_off_ = true;
  PrintText(sequence, 0, 0, -5);
  local_echo_off_ = false;
  // The console has no speaker of its own to play the notes on; they
  // reach the caller's terminal only.
}

void Door::ShowTextLines(const std::vector<std::string>& lines, int centre,
                         int count) {
  for (int i = 1; i <= count && i < static_cast<int>(lines.size()); ++i) {
    std::string line = lines[i];
    if (centre == 1) {
      CenterNext(line);
      ApplyCentring(line);
    }
    SendText(line);
    // The caller's keys typed ahead stay for the next prompt; only one that
    // stops the listing is taken.
    std::string key = console_.PollKey();
    if (state.NonStop == 0 &&
        (IsStopKey(key) || (key.empty() && TakeRemoteStopKey())))
      return;
    BlankLines(1);
  }
}

}  // namespace morv::door
