// Door commands as a table of keywords, the More and press-any-key prompts,
// and the paged display of text files with their ANSI variants.
#include "door/door_command.h"

#include <algorithm>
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

// How many of the lines from `first` on (at most `most`) follow each other
// in `file`, each with CR LF after it and no code in it: those are, in one
// piece of the file, the bytes that showing them one by one sends.
size_t LinesInOnePiece(std::string_view file,
                       const std::vector<std::string_view>& lines, size_t first,
                       size_t most) {
  const char* const file_end = file.data() + file.size();
  const char* next = lines[first].data();
  size_t count = 0;
  for (; count < most && first + count < lines.size(); ++count) {
    const std::string_view line = lines[first + count];
    const char* after = line.data() + line.size();
    if (line.data() != next || file_end - after < 2 || after[0] != '\r' ||
        after[1] != '\n')
      break;
    next = after + 2;
  }
  // One look for a code over the whole piece; the lines before it stay.
  const std::string_view piece(lines[first].data(),
                               static_cast<size_t>(next - lines[first].data()));
  const size_t code = piece.find('@');
  if (code == std::string_view::npos) return count;
  size_t before = 0;
  while (before < count &&
         lines[first + before].data() + lines[first + before].size() <
             piece.data() + code)
    ++before;
  return before;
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
      art.lines = DosTextLines(art.text);
      shown = &art;
    }
  }
  const std::vector<std::string_view>* lines =
      shown != nullptr ? &shown->lines : nullptr;
  if (!lines) {
    PrintText(std::string(state.FileNotFoundText), 1, 1, 12);
  } else {
    console_.Page().SetCursorVisible(true);
    // A page ends where the caller's screen does, so no line scrolls away
    // before it is seen; a listing without paging, or one the caller let
    // run on, has no more pages.
    const int page_lines = PageLines();
    int line_count = 0;
    bool continuous = paging == 0;
    bool stop = false;
    for (size_t i = 0; i < lines->size() && !stop;) {
      // After the first line (which a key typed ahead stops), lines go out
      // a few at a time where the file holds them as the caller gets them;
      // the keys are looked at after each group, as often as it has lines.
      const size_t room =
          continuous
              ? kLinesTogether
              : std::min<size_t>(kLinesTogether, page_lines - line_count);
      const size_t together =
          i == 0 || local_echo_off_
              ? 0
              : LinesInOnePiece(shown->text, *lines, i, room);
      size_t count = 1;
      if (together > 1) {
        count = together;
        const std::string_view last = (*lines)[i + count - 1];
        SendText(std::string_view(
            (*lines)[i].data(), static_cast<size_t>(last.data() + last.size() +
                                                    2 - (*lines)[i].data())));
        // Each line's end counts as BlankLines(1) counts it.
        for (size_t n = 0; n < count; ++n)
          if (line_count_ > 24) line_count_ = 1;
      } else {
        SendText((*lines)[i]);
        line_count_ -= 1;
        BlankLines(1);
      }
      i += count;
      for (size_t n = 0; n < count && !stop; ++n) {
        std::string local = console_.PollKey();
        // A listing that runs on leaves the caller's keys for the next
        // prompt.
        std::string remote = state.NonStop == 0 ? RemoteKey() : "";
        if (local.empty() && remote.empty()) break;
        auto stops = [](const std::string& k) {
          return k == " " || k == "\x0b" || k == "\x18";
        };
        if (stops(remote) || stops(local)) stop = true;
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
