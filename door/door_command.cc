// Door commands as a table of keywords, the More and press-any-key prompts,
// and the paged display of text files with their ANSI variants.
#include "door/door_command.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/basic_number.h"
#include "common/text.h"
#include "door/door.h"
#include "platform/dos_file.h"

namespace morv::door {
namespace {

// Lines a listing sends as one text: few enough that a key stops it soon.
constexpr size_t kLinesTogether = 4;

// How many lines from `at` on in `body` (at most `most`) end in CR LF
// with no code before the last one's break: those are, in one piece of the
// file, the bytes that showing them one by one sends. `end` is set to the
// end of that piece.
size_t LinesInOnePiece(std::string_view body, size_t at, size_t most,
                       size_t& end) {
  std::array<size_t, kLinesTogether> ends{};
  size_t count = 0;
  for (size_t next = at; count < most && next < body.size(); ++count) {
    size_t after = next;
    NextDosLine(body, after);
    if (after - next < 2 || body[after - 2] != '\r' || body[after - 1] != '\n')
      break;
    ends[count] = next = after;
  }
  // One look for a code over the whole piece; the lines before it stay.
  const size_t code = count == 0
                          ? std::string_view::npos
                          : body.substr(at, ends[count - 1] - at).find('@');
  while (count > 0 && code != std::string_view::npos &&
         ends[count - 1] - 2 > at + code)
    --count;
  end = count > 0 ? ends[count - 1] : at;
  return count;
}

}  // namespace

std::string ProperName(const std::string& text) {
  std::string name = Trim(text);
  if (name.empty()) return name;
  auto upper = [](char& c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  };
  upper(name[0]);
  for (size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    if (c == '.' || c == '\'' || c == ' ') {
      if (i + 1 < name.size()) {
        upper(name[i + 1]);
        ++i;  // the capital after a separator stays as it is
      }
    } else if (c >= 'A' && c <= 'Z') {
      name[i] = static_cast<char>(c + 32);
    }
  }
  return name;
}

std::string CutText(const std::string& text, int from, int to) {
  std::string result;
  if (from > 1)
    result = text.substr(0, std::min<size_t>(from - 1, text.size()));
  if (to < static_cast<int>(text.size()) && to >= 0) result += text.substr(to);
  return result;
}

std::string Door::MorePrompt(const std::string& text, bool answer) {
  line_count_ = 0;
  PrintText(std::string(text), 0, 0, 14);
  std::string reply = InputLine("", 14, InputMode().OneKey().NoNewline());
  if (answer) {
    reply = UpperCase(reply);
    if (reply != "Y" && reply != "N" && reply != "C") reply = "Y";
  }
  BackspaceToColumn(1);
  return answer ? reply : "";
}

const Door::Command Door::kCommands[] = {
    {"LTRI", [](Door&, const std::string& a) { return TrimLeft(a); }},
    {"RTRI", [](Door&, const std::string& a) { return TrimRight(a); }},
    {"UPPE", [](Door&, const std::string& a) { return UpperCase(a); }},
    {"LOWE", [](Door&, const std::string& a) { return LowerCase(a); }},
    {"DAYO",
     [](Door& d, const std::string&) {
       return NumberText(static_cast<float>(d.clock_.Now().weekday + 1));
     }},
    {"MORE",
     [](Door& d, const std::string&) {
       return d.MorePrompt(
           "More [@X0CY@X0E]es, [@X0CN@X0E]o, [@X0CC@X0E]ontinous? ", true);
     }},
    {"PRES",
     [](Door& d, const std::string&) {
       return d.MorePrompt(
           "                         Press [@X0CANY KEY@X0E] to continue:",
           false);
     }},
    {"EXIS",
     [](Door&, const std::string& a) {
       return std::string(platform::FileExists(a) ? "Y" : "N");
     }},
    {"NAME", [](Door&, const std::string& a) { return ProperName(a); }},
    {"REVERSECHAR",
     [](Door&, const std::string& a) {
       return std::string(a.rbegin(), a.rend());
     }},
    {"REVERSEBIT",
     [](Door&, const std::string& a) {
       std::string flipped = a;
       for (char& c : flipped)
         c = static_cast<char>(~static_cast<unsigned char>(c));
       return flipped;
     }},
};

std::string Door::DoorCommand(const std::string& word, const std::string& arg) {
  const std::string upper = UpperCase(word);
  for (const Command& command : kCommands)
    if (upper.rfind(command.keyword, 0) == 0) return command.run(*this, arg);
  return "";
}

void Door::ShowFile(std::string& name, int ansi_variant, int paging,
                    int key_at_end) {
  const bool ansi = ansi_variant == 1 && state.Call.AnsiEnabled == 1;
  const std::string asked = name + (ansi ? "|G" : "|");
  auto kept = art_.find(asked);
  // The file is read whole into one buffer and shown line by line from it;
  // a screen kept for the visit is shown from where it is kept.
  Art read;
  const Art* shown = nullptr;
  if (ansi_variant == 1 && kept != art_.end()) {
    name = kept->second.name;
    shown = &kept->second;
  } else {
    // Each name is opened straight away: one that cannot be read is taken
    // as missing, without a look for it first.
    std::optional<std::string> text;
    if (ansi) text = platform::ReadWholeFile(name + "G.");
    if (text)
      name += "G.";
    else
      text = platform::ReadWholeFile(name);
    // A missing screen is looked for again next time; one that was read
    // stays as it is for the visit.
    if (text) {
      Art& art = ansi_variant == 1 ? art_[asked] : read;
      art.name = name;
      art.text = std::move(*text);
      // A screen kept for the visit keeps its own length, not the room of
      // the read that brought it.
      if (&art != &read) art.text.shrink_to_fit();
      shown = &art;
    }
  }
  ShowText(shown != nullptr ? &shown->text : nullptr, paging, key_at_end);
}

void Door::ShowFileText(const std::string& text, int paging, int key_at_end) {
  ShowText(&text, paging, key_at_end);
}

void Door::ShowText(const std::string* text, int paging, int key_at_end) {
  if (text == nullptr) {
    PrintText(std::string(state.FileNotFoundText), 1, 1, 12);
  } else {
    console_.Page().SetCursorVisible(true);
    // A page ends where the caller's screen does, so no line scrolls away
    // before it is seen; a listing without paging, or one the caller let
    // run on, has no more pages.
    const std::string_view body = DosTextBody(*text);
    const int page_lines = PageLines();
    int line_count = 0;
    bool continuous = paging == 0;
    bool stop = false;
    for (size_t at = 0; at < body.size() && !stop;) {
      // After the first line (which a key typed ahead stops), lines go out
      // a few at a time where the file holds them as the caller gets them;
      // the keys are looked at after each group, as often as it has lines.
      const size_t room =
          continuous ? kLinesTogether
                     : std::min<size_t>(kLinesTogether,
                                        std::max(1, page_lines - line_count));
      size_t end = at;
      const size_t together =
          at == 0 || local_echo_off_ ? 0 : LinesInOnePiece(body, at, room, end);
      size_t count = 1;
      if (together > 1) {
        count = together;
        SendListedLines(body.substr(at, end - at));
        at = end;
        // As BlankLines(1) after each line would leave the count: a line
        // past a full page starts it again at 1, and one within it leaves
        // it as it is (each line lowers it by one first).
        if (line_count_ > 24) line_count_ = 1;
      } else {
        SendText(NextDosLine(body, at));
        line_count_ -= 1;
        BlankLines(1);
      }
      for (size_t n = 0; n < count && !stop; ++n) {
        std::string local = console_.PollKey();
        // A listing that runs on leaves the caller's keys for the next
        // prompt, and so does one he stops: only the key that stops it is
        // taken, and the keys typed ahead for the questions after it stay
        // theirs.
        if (state.NonStop == 0 && (TakeRemoteStopKey() || IsStopKey(local)))
          stop = true;
        else if (local.empty())
          break;
      }
      line_count += static_cast<int>(count);
      if (continuous || line_count < page_lines) continue;
      std::string more = DoorCommand("MORE");
      if (more == "N") stop = true;
      if (more == "C") continuous = true;
      line_count = 0;
    }
  }
  if (key_at_end == 1) DoorCommand("PRES");
}

}  // namespace morv::door
