// The caller's screen as text and the prompts of a visit.
#include "tests/stress/caller_script.h"

#include <cctype>
#include <cstdlib>

namespace morv::stress {
namespace {

struct KnownPrompt {
  const char* text;
  PromptKind kind;
};

constexpr KnownPrompt kPrompts[] = {
    {"Enter a command [", PromptKind::kCommand},
    {"Are you sure you want to quit? [Y/n]", PromptKind::kQuit},
    {"I just played some music, did you hear it? [Y/n]",
     PromptKind::kMusicHeard},
    {"Would you like to turn off the music? [Y/n]", PromptKind::kMusicOff},
    {"[Y/n]", PromptKind::kYesNo},
    {"Press [ANY KEY] to continue:", PromptKind::kAnyKey},
    {"Hit any <KEY> to continue...", PromptKind::kAnyKey},
    {"More [Y]es, [N]o, [C]ontinous?", PromptKind::kMore},
    {"How many troops will you send (", PromptKind::kTroopsSent},
    {"How many commandos will you send (", PromptKind::kCommandosSent},
    {"Input the target's X-COORDINATE:", PromptKind::kCoordinateX},
    {"Input the target's Y-COORDINATE:", PromptKind::kCoordinateY},
    {"Which base do you attack", PromptKind::kBase},
    {"Which button do you press (1, 2, or 3)?", PromptKind::kButton},
    {"Which do you wish to see", PromptKind::kMapChoice},
    {"Choose one:", PromptKind::kRoad},
    {"Enter the new default troop strength:", PromptKind::kNumberLine},
    {"Enter the new Commando default strength:", PromptKind::kNumberLine},
    {"How much do you move into the cache?", PromptKind::kNumberLine},
    {"How much do you move out of the cache?", PromptKind::kNumberLine},
    {"How many to place in this base?", PromptKind::kNumberLine},
    {"How many do you wish to remove?", PromptKind::kNumberLine},
    {"How many do you request?", PromptKind::kNumberLine},
    {"How much food do you take?", PromptKind::kNumberLine},
    {"How much fuel do you take?", PromptKind::kNumberLine},
    {"transfer forces in this cache?", PromptKind::kDigitLine},
    {"transfer from this cache?", PromptKind::kDigitLine},
    {"<1> for Food or <2> for Fuel:", PromptKind::kDigitLine},
    {"Which one of the above bases?", PromptKind::kDigitLine},
    {"<1> Store forces or <2> Remove forces?", PromptKind::kDigitLine},
    {"<1> Recall troops or <2> Gather supplies", PromptKind::kDigitKey},
    {"Which Base do you take from?", PromptKind::kDigitKey},
    {"Do you want <1> food or <2> fuel?", PromptKind::kDigitKey},
    {"What city do you want to get them from?", PromptKind::kCityName},
    {"Should we attack?", PromptKind::kAttackHq},
};

// What may stand after a prompt: its default "<S>", the field of a city
// name, an echo.
constexpr size_t kTailAllowed = 48;

}  // namespace

void ScreenText::Feed(std::string_view bytes) {
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::kText:
        if (c == 0x1b) {
          state_ = State::kEscape;
        } else if (c == '\r' || c == '\n') {
          if (text_.empty() || text_.back() != '\n') text_.push_back('\n');
        } else if (c >= 0x20 && c != 0x7f) {
          text_.push_back(ch);
        }
        break;
      case State::kEscape:
        state_ = c == '[' ? State::kSequence : State::kText;
        break;
      case State::kSequence:
        // Parameters and intermediates go on; a final byte or the end of
        // a music string ends the sequence.
        if ((c >= 0x40 && c <= 0x7e) || c == 0x0e || c < 0x20)
          state_ = State::kText;
        break;
    }
  }
}

std::optional<Prompt> FindPrompt(const std::string& text) {
  std::optional<Prompt> best;
  for (const KnownPrompt& known : kPrompts) {
    size_t at = text.rfind(known.text);
    if (at == std::string::npos) continue;
    size_t end = at + std::string_view(known.text).size();
    // The one printed last; of two ending together, the longer.
    if (best && (end < best->end || (end == best->end && at >= best->at)))
      continue;
    best = Prompt{known.kind, at, end};
  }
  if (!best) return std::nullopt;
  size_t printable = 0;
  for (size_t i = best->end; i < text.size(); ++i)
    if (!std::isspace(static_cast<unsigned char>(text[i]))) ++printable;
  if (printable > kTailAllowed) return std::nullopt;
  return best;
}

std::optional<long> NumberAfter(const std::string& text,
                                std::string_view label) {
  size_t at = text.rfind(label);
  if (at == std::string::npos) return std::nullopt;
  const char* start = text.c_str() + at + label.size();
  char* end = nullptr;
  long value = std::strtol(start, &end, 10);
  if (end == start) return std::nullopt;
  return value;
}

}  // namespace morv::stress
