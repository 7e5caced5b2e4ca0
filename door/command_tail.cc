// Keyword scan of the command tail.
#include "door/command_tail.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "common/basic_number.h"
#include "common/text.h"

namespace morv::door {
namespace {

// Cuts the token that starts at `at` (up to the next blank or the end) out
// of the tail and returns it.
std::string CutToken(std::string& tail, size_t at) {
  size_t end = tail.find(' ', at);
  if (end == std::string::npos) end = tail.size();
  std::string token = tail.substr(at, end - at);
  tail.erase(at, end - at);
  return token;
}

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Cuts `word` out of the tail when it is there.
bool CutWord(std::string& tail, const std::string& word) {
  size_t at = tail.find(word);
  if (at == std::string::npos) return false;
  tail.erase(at, word.size());
  return true;
}

// What follows an option's word: nothing, a path, a number in a range or
// one of a few words.
enum class ValueKind { kNone, kPath, kNumber, kChoice };

// A whole-word option of the command line. A word with a value ends in "="
// and starts a word; one without is the whole word. `set` gets the value as
// typed (upper-cased for a choice) and, for a number, the number; a number
// that fails its check sets 0, a choice that fails sets nothing.
struct LineOption {
  const char* word;
  ValueKind kind;
  void (*set)(LineOptions&, const std::string& value, long number);
  long low = 0, high = 0;        // kNumber's range
  const char* choices[3] = {};   // kChoice's words, in capitals
  const char* choice_text = "";  // kChoice's words as a message lists them
  char short_switch = 0;         // the "-X" switch that stands for it
  bool typed_name = false;       // a message names it as it was typed
};

void SetSocket(LineOptions& o, const std::string&, long n) {
  o.LineKind = "SOCKET";
  o.LineHandle = static_cast<int>(n);
}

// In the order they are looked for.
const LineOption kLineOptions[] = {
    {.word = "DROP=",
     .kind = ValueKind::kPath,
     .set = [](LineOptions& o, const std::string& v, long) { o.Drop = v; },
     .short_switch = 'D'},
    {.word = "NODE=",
     .kind = ValueKind::kNumber,
     .set = [](LineOptions& o, const std::string&,
               long n) { o.Node = static_cast<int>(n); },
     .low = 1,
     .high = 65535,
     .short_switch = 'N'},
    {.word = "STDIO",
     .kind = ValueKind::kNone,
     .set = [](LineOptions& o, const std::string&,
               long) { o.LineKind = "STDIO"; }},
    {.word = "SOCKET=",
     .kind = ValueKind::kNumber,
     .set = SetSocket,
     .low = 0,
     .high = 65535,
     .typed_name = true},
    {.word = "HANDLE=",
     .kind = ValueKind::kNumber,
     .set = SetSocket,
     .low = 0,
     .high = 65535,
     .short_switch = 'H',
     .typed_name = true},
    {.word = "TTY=",
     .kind = ValueKind::kPath,
     .set =
         [](LineOptions& o, const std::string& v, long) {
           o.LineKind = "TTY";
           o.LineDevice = v;
         }},
    {.word = "TELNET",
     .kind = ValueKind::kNone,
     .set = [](LineOptions& o, const std::string&, long) { o.Telnet = true; }},
    // A wrong value leaves the default; the error stops the door anyway.
    {.word = "IDLE=",
     .kind = ValueKind::kNumber,
     .set =
         [](LineOptions& o, const std::string&, long n) {
           if (n) o.IdleSeconds = static_cast<int>(n);
         },
     .low = kMinIdleSeconds,
     .high = kMaxIdleSeconds},
    {.word = "UTF8",
     .kind = ValueKind::kNone,
     .set = [](LineOptions& o, const std::string&,
               long) { o.Charset = "UTF8"; }},
    {.word = "CHARSET=",
     .kind = ValueKind::kChoice,
     .set = [](LineOptions& o, const std::string& v, long) { o.Charset = v; },
     .choices = {"CP437", "UTF8", "AUTO"},
     .choice_text = "CP437, UTF8 or AUTO"},
    {.word = "MUSIC=",
     .kind = ValueKind::kChoice,
     .set = [](LineOptions& o, const std::string& v,
               long) { o.AnsiMusic = v == "ANSI"; },
     .choices = {"ANSI", "NONE"},
     .choice_text = "ANSI or NONE"},
};

// The option the upper-cased word names, if any.
const LineOption* WholeWordOption(const std::string& key) {
  for (const LineOption& option : kLineOptions) {
    if (option.kind == ValueKind::kNone ? key == option.word
                                        : key.rfind(option.word, 0) == 0)
      return &option;
  }
  return nullptr;
}

// The option a short switch ("-D", "-N", "-H") stands for.
const LineOption* SwitchOption(char letter) {
  for (const LineOption& option : kLineOptions) {
    if (option.short_switch == letter) return &option;
  }
  return nullptr;
}

bool IsShortSwitch(const std::string& word) {
  return word.size() >= 2 && word[0] == '-' &&
         std::string("DNHL").find(static_cast<char>(std::toupper(
             static_cast<unsigned char>(word[1])))) != std::string::npos;
}

// Checks `value` for `option` and sets it; `name` is how a message names
// the option, `path_where` where a missing path belongs. The first error
// found is the one kept.
void SetOption(const LineOption& option, const std::string& name,
               const std::string& value, const char* path_where,
               LineOptions& options) {
  auto fail = [&options](const std::string& why) {
    if (options.Error.empty()) options.Error = why;
  };
  switch (option.kind) {
    case ValueKind::kNone:
      option.set(options, value, 0);
      return;
    case ValueKind::kPath:
      if (value.empty()) fail(name + " needs a path " + path_where);
      option.set(options, value, 0);
      return;
    case ValueKind::kNumber: {
      char* end = nullptr;
      long n = value.empty() ? -1 : std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < option.low || n > option.high) {
        fail(name + " needs a number from " + std::to_string(option.low) +
             " to " + std::to_string(option.high) + ", not \"" + value + "\"");
        n = 0;
      }
      option.set(options, value, n);
      return;
    }
    case ValueKind::kChoice: {
      const std::string word = UpperCase(value);
      for (const char* choice : option.choices) {
        if (choice && word == choice) {
          option.set(options, word, 0);
          return;
        }
      }
      fail(name + " needs " + option.choice_text + ", not \"" + value + "\"");
      return;
    }
  }
}

// Each word of the tail, where it starts, and where the blanks after it
// end.
struct Word {
  std::string text;
  size_t start, next;
};

std::vector<Word> SplitWords(const std::string& tail) {
  std::vector<Word> words;
  for (size_t at = tail.find_first_not_of(' '); at != std::string::npos;) {
    size_t end = tail.find(' ', at);
    if (end == std::string::npos) end = tail.size();
    size_t next = tail.find_first_not_of(' ', end);
    if (next == std::string::npos) next = tail.size();
    words.push_back({tail.substr(at, end - at), at, next});
    at = next == tail.size() ? std::string::npos : next;
  }
  return words;
}

}  // namespace

std::string TypeFromDropFilePath(const std::string& path,
                                 const std::string& default_type) {
  size_t slash = path.find_last_of("/\\:");
  std::string name = UpperCase(
      TrimRight(slash == std::string::npos ? path : path.substr(slash + 1)));
  std::string type = default_type;
  if (EndsWith(name, "PCBOARD.SYS")) type = "PCB14";
  if (EndsWith(name, "DOOR.SYS")) type = "DOORSYS";
  if (EndsWith(name, "DOOR32.SYS")) type = "DOOR32";
  if (EndsWith(name, "CALLINFO.BBS")) type = "WILDCAT";
  if (name.find("DORINFO") != std::string::npos) type = "RBBS";
  return type;
}

LineOptions TakeLineOptions(const std::string& tail) {
  LineOptions options;
  std::vector<Word> words = SplitWords(tail);
  std::string rest;
  size_t copied = 0;  // how much of the tail `rest` has passed
  bool local = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i].text;
    const std::string key = UpperCase(word);
    size_t last = i;  // the last word the option takes
    bool taken = true;
    if (key == "-L") {
      local = true;
    } else if (const LineOption* option = WholeWordOption(key)) {
      size_t length = std::string(option->word).size();
      SetOption(*option,
                option->typed_name ? word.substr(0, length)
                                   : std::string(option->word),
                word.substr(length), "after the \"=\"", options);
    } else if (IsShortSwitch(key) && key[1] != 'L') {
      std::string value = word.substr(2);
      if (value.empty() && i + 1 < words.size() &&
          !IsShortSwitch(words[i + 1].text)) {
        last = i + 1;
        value = words[last].text;
      }
      SetOption(*SwitchOption(key[1]), key.substr(0, 2), value, "after it",
                options);
    } else {
      taken = false;
    }
    if (taken) {
      // The option goes with the blanks after it, so the rest keeps its
      // form; one that ends the tail takes the blanks before it too.
      rest += tail.substr(copied, words[i].start - copied);
      copied = words[last].next;
      if (copied == tail.size()) rest = TrimRight(rest);
    }
  }
  rest += tail.substr(copied);
  if (local) rest += rest.empty() ? "LOCAL" : " LOCAL";
  options.Rest = rest;
  return options;
}

TailSettings ScanCommandTail(std::string tail, const std::string& type) {
  TailSettings settings;
  settings.BbsType = type;
  size_t at;
  if ((at = tail.find("IRQ=")) != std::string::npos)
    settings.IrqToken = CutToken(tail, at);
  if ((at = tail.find("ADDR=&H")) != std::string::npos)
    settings.AddressToken = CutToken(tail, at);
  settings.Ps2 = CutWord(tail, "PS2");
  if ((at = tail.find("LOCKED:")) != std::string::npos) {
    std::string token = CutToken(tail, at);
    settings.LockedSpeed = static_cast<int32_t>(LeadingNumber(token.substr(7)));
  }
  static const char* const kTypes[] = {"LOCAL",   "PCB121", "PCB122",
                                       "DOORSYS", "RBBS",   "WILDCAT"};
  for (const char* keyword : kTypes)
    if (CutWord(tail, keyword)) settings.BbsType = keyword;
  settings.Network = CutWord(tail, "NETWORK");
  settings.Rest = Trim(tail);
  return settings;
}

}  // namespace morv::door
