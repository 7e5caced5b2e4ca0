// Door commands driven through CommandWord/CommandArg/CommandResult, the
// paged display of text files with their ANSI variants, and two small text
// operations used for centring and trimming.
#include <algorithm>

#include "common/basic_number.h"
#include "common/text.h"
#include "door/door.h"
#include "platform/dos_file.h"

namespace morv::door {
namespace {

void MorePromptText(Door& door, const std::string& text) {
  door.state.LineCount = 0;
  door.state.SuppressInputNewline = 1;
  door.PrintText(std::string(text), 0, 0, 14);
  door.InputLine("", 0, door.state.OneKeyInput, 14);
}

}  // namespace

std::string Door::ProperName(const std::string& text) {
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

void Door::DoorCommand() {
  state.CommandWord = UpperCase(state.CommandWord);
  const std::string& word = state.CommandWord;
  auto is = [&word](const char* verb, size_t length) {
    return word.compare(0, length, verb, length) == 0 && word.size() >= length;
  };
  const std::string& arg = state.CommandArg;
  if (is("LTRI", 4)) state.CommandResult = TrimLeft(arg);
  if (is("RTRI", 4)) state.CommandResult = TrimRight(arg);
  if (is("UPPE", 4)) state.CommandResult = UpperCase(arg);
  if (is("LOWE", 4)) state.CommandResult = LowerCase(arg);
  if (is("DAYO", 4))
    state.CommandResult =
        NumberText(static_cast<float>(clock_.Now().weekday + 1));
  if (is("MORE", 4)) {
    MorePromptText(*this,
                   "More [@X0CY@X0E]es, [@X0CN@X0E]o, [@X0CC@X0E]ontinous? ");
    state.Reply = UpperCase(state.Reply);
    if (state.Reply != "Y" && state.Reply != "N" && state.Reply != "C")
      state.Reply = "Y";
    state.CommandResult = state.Reply;
    EraseInputLine();
  }
  if (is("PRES", 4)) {
    MorePromptText(
        *this, "                         Press [@X0CANY KEY@X0E] to continue:");
    EraseInputLine();
  }
  if (is("EXIS", 4))
    state.CommandResult = platform::FileExists(arg) ? "Y" : "N";
  if (is("NAME", 4) && !arg.empty()) state.CommandResult = ProperName(arg);
  if (is("REVERSECHAR", 11))
    state.CommandResult = std::string(arg.rbegin(), arg.rend());
  if (is("REVERSEBIT", 10)) {
    std::string flipped = arg;
    for (char& c : flipped)
      c = static_cast<char>(~static_cast<unsigned char>(c));
    state.CommandResult = flipped;
  }
}

std::string Door::PollLocalKey() { return console_.PollKey(); }

void Door::ShowFile(std::string& name, int ansi_variant, int paging,
                    int key_at_end) {
  if (ansi_variant == 1 && state.AnsiEnabled == 1 &&
      platform::FileExists(name + "G."))
    name += "G.";
  std::optional<std::vector<std::string>> lines;
  if (platform::FileExists(name)) lines = platform::ReadTextLines(name);
  if (!lines) {
    PrintText(std::string(state.FileNotFoundText), 1, 1, 12);
  } else {
    console_.Page().SetCursorVisible(true);
    int line_count = 0;
    bool stop = false;
    for (size_t i = 0; i < lines->size() && !stop; ++i) {
      SendText((*lines)[i]);
      state.LineCount -= 1;
      BlankLines(1);
      std::string local = PollLocalKey();
      if ((!local.empty() || RemoteCharsWaiting() > 0) && state.NonStop == 0) {
        std::string remote = ReadRemoteChar();
        auto stops = [](const std::string& k) {
          return k == " " || k == "\x0b" || k == "\x18";
        };
        if (stops(remote) || stops(local)) stop = true;
      }
      ++line_count;
      if (line_count == 24) {
        if (paging == 0) {
          line_count = 25;
        } else {
          state.CommandWord = "MORE";
          DoorCommand();
          if (state.CommandResult == "N")
            line_count = -1;
          else if (state.CommandResult == "C")
            line_count = 25;
          else
            line_count = 0;
        }
      }
      if (line_count == -1) stop = true;
    }
  }
  if (key_at_end == 1) {
    state.CommandWord = "PRES";
    DoorCommand();
  }
}

std::string Door::TrimBoth(const std::string& text) { return Trim(text); }

void Door::CenterNext(const std::string& text) {
  int length = static_cast<int>(VisibleText(text).size());
  state.CentreColumn = WholePart((80.0 - length) / 2);
}

}  // namespace morv::door
