// The menus and the key and reply handling of the record editor.
#include "editor/record_editor.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/basic_number.h"
#include "common/game_files.h"
#include "common/program_end.h"
#include "common/text.h"
#include "editor/editor_screens.h"
#include "editor/record_edits.h"
#include "platform/dos_file.h"
#include "platform/field_input.h"
#include "platform/screen_writer.h"

namespace morv::editor {
namespace {

// A field the sysop changes by its letter: the lines shown before the
// question, the question, and the rule that takes the reply.
template <typename Record>
struct FieldEdit {
  char key;
  const char* prompt;
  bool (*edit)(Record&, std::string_view);
  std::array<const char*, 2> notes = {nullptr, nullptr};
};

// D (the location) has a screen of its own, below.
constexpr FieldEdit<PlayerRecord> kPlayerEdits[] = {
    {'A', "What is the new name: ", EditName},
    {'B', "How many troops now: ", EditTroops},
    {'C', "How many commandos now: ", EditCommandos},
    {'E', "How much food now: ", EditFood},
    {'F', "How much fuel now: ", EditFuel},
    {'G', "How many spies now: ", EditSpies},
};

// D (a base's garrison) asks for the base first, below.
constexpr FieldEdit<CityRecord> kCityEdits[] = {
    {'A',
     "Enter the new owner's number:",
     EditOwner,
     {"Invaders = 0", "No one! = 100"}},
    {'B', "Enter new coordinate: ", EditCommPostX},
    {'C', "Enter new coordinate: ", EditCommPostY},
    {'E', "Enter new amount of food: ", EditCacheFood},
    {'F', "Enter new amount of fuel: ", EditCacheFuel},
};

template <typename Record, size_t N>
const FieldEdit<Record>* FindEdit(const FieldEdit<Record> (&edits)[N],
                                  char key) {
  for (const FieldEdit<Record>& edit : edits)
    if (edit.key == key) return &edit;
  return nullptr;
}

// The single-key choice of a menu, in capitals; 0 for an extended key.
char Choice(const std::string& key) {
  if (key.size() != 1) return 0;
  const char c = key[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

class RecordEditor {
 public:
  RecordEditor(platform::Console& console, records::GameFiles& files,
               const CityList& cities, std::function<bool()> input_ended,
               std::ostream& errors)
      : console_(console),
        screen_(console.Page()),
        files_(files),
        cities_(cities),
        input_ended_(std::move(input_ended)),
        errors_(errors) {}

  ~RecordEditor() { console_.Present(); }

  int Run() {
    for (;;) {
      DrawMainMenu(screen_);
      const std::string key = Key();
      if (key == "1") {
        PlayerEditor();
      } else if (key == "2") {
        CityEditor();
      } else if (Choice(key) == 'Q') {
        return kExitOk;
      }
    }
  }

 private:
  // Each editor returns to the main menu when the sysop's reply was
  // refused, or on any key that is no field and no page.

  void PlayerEditor() {
    std::string note;  // a line shown under the record once
    for (;;) {
      const PlayerRecord player = Read(files_.players, player_number_);
      const std::optional<records::SlotPlayer> playing =
          files_.slots.PlayingNow(player_number_);
      DrawPlayerScreen(screen_, player_number_, player, cities_,
                       playing ? playing->node : -1);
      ShowNote(note);
      const char choice = Choice(Key());
      if (Paged(choice, player_number_, kPlayerCount, "user", &note)) continue;
      bool applied = false;
      if (const FieldEdit<PlayerRecord>* edit =
              FindEdit(kPlayerEdits, choice)) {
        screen_.PrintLine();
        screen_.Color(14, 0);
        applied = Apply(files_.players, player_number_, *edit);
      } else if (choice == 'D') {
        DrawLocationScreen(screen_, player, cities_);
        screen_.Color(5, 0);
        const std::string reply = Ask("What is the new city: ");
        // Enter alone: back to the record, which stays as it is.
        if (!ReplyNumber(reply)) continue;
        applied = Change(files_.players, player_number_, [&](PlayerRecord& p) {
          return EditLocation(p, reply);
        });
      } else if (choice == 'X') {
        note = FreeSlot(player);
        continue;
      } else if (choice == 'R') {
        note = BringBackPlayer(player);
        continue;
      }
      if (!applied) return;
    }
  }

  // X: the slot made free for a new player, after the sysop says yes. Not
  // while the player plays: his visit would write him back.
  std::string FreeSlot(const PlayerRecord& player) {
    const std::string who = "User" + NumberForm(player_number_);
    if (Trim(player.Name) == "x") return who + "is a free slot already.";
    if (std::string busy = PlayingNote(who); !busy.empty()) return busy;
    screen_.PrintLine();
    screen_.Color(14, 0);
    if (!Confirm("Free slot" + NumberForm(player_number_) + "(" +
                 Trim(player.Name) + ") for a new player? (Y/N) "))
      return "";
    const std::optional<int32_t> food = StartingFood();
    if (!food)
      return std::string("The starting food cannot be read from ") +
             kConfigFile + "; nothing was changed.";
    // His holdings first: a slot freed halfway is freed again the same
    // way, while a new player in it never inherits a base.
    for (int c = 1; c <= kCityCount; ++c)
      Change(files_.cities, c, [&](CityRecord& city) {
        return ClearHoldings(city, player_number_);
      });
    Change(files_.players, player_number_, [&](PlayerRecord& p) {
      p = FreedSlot(p, *food);
      return true;
    });
    return who + "is free now.";
  }

  // R: a killed player back in the game, after the sysop says yes.
  std::string BringBackPlayer(const PlayerRecord& player) {
    const std::string who = "User" + NumberForm(player_number_);
    if (Trim(player.Name) == "x") return who + "is a free slot.";
    if (!IsKilled(player)) return who + "has not been killed.";
    if (std::string busy = PlayingNote(who); !busy.empty()) return busy;
    screen_.PrintLine();
    screen_.Color(14, 0);
    if (!Confirm("Bring back " + Trim(player.Name) +
                 " with 100 troops? (Y/N) "))
      return "";
    bool brought = false;
    Change(files_.players, player_number_, [&](PlayerRecord& p) {
      brought = BringBack(p);
      return brought;
    });
    return brought ? who + "is back with 100 troops." : "";
  }

  // "" when nobody plays slot player_number_ now; else the refusal.
  std::string PlayingNote(const std::string& who) {
    const std::optional<records::SlotPlayer> playing =
        files_.slots.PlayingNow(player_number_);
    if (!playing) return "";
    return who + "is playing now" +
           (playing->node > 0 ? " on node " + std::to_string(playing->node)
                              : std::string()) +
           "; try again after the visit.";
  }

  // Line 5 of morv.cfg, the food a new player starts with.
  std::optional<int32_t> StartingFood() {
    const std::optional<std::vector<std::string>> lines =
        platform::ReadTextLines(files_.dir.PathOf(kConfigFile));
    if (!lines || lines->size() < 5) return std::nullopt;
    const std::optional<double> food = ReplyNumber((*lines)[4]);
    if (!food || *food < 0 || *food > 2147483647.0) return std::nullopt;
    return RoundHalfEven(*food);
  }

  bool Confirm(const std::string& question) {
    screen_.Print(question);
    for (;;) {
      const char answer = Choice(Key());
      if (answer == 'Y' || answer == 'N') {
        screen_.PrintLine(answer == 'Y' ? "Yes" : "No");
        return answer == 'Y';
      }
    }
  }

  void ShowNote(std::string& note) {
    if (note.empty()) return;
    screen_.Color(11, 0);
    screen_.PrintLine(note);
    note.clear();
  }

  void CityEditor() {
    std::string note;
    for (;;) {
      DrawCityScreen(screen_, city_number_, Read(files_.cities, city_number_),
                     cities_);
      ShowNote(note);
      const char choice = Choice(Key());
      screen_.Color(11, 0);
      if (Paged(choice, city_number_, kCityCount, "city", &note)) continue;
      bool applied = false;
      if (const FieldEdit<CityRecord>* edit = FindEdit(kCityEdits, choice)) {
        applied = Apply(files_.cities, city_number_, *edit);
      } else if (choice == 'D') {
        applied = BaseGarrison();
      }
      if (!applied) return;
    }
  }

  // '+' and '-' page through the records, up to the first and the last,
  // where a note says so; 'J' goes to a record by its number.
  bool Paged(char choice, int& number, int count, const char* kind,
             std::string* note) {
    if (choice == '+') {
      if (number < count)
        ++number;
      else
        *note = "This is the last " + std::string(kind) + ".";
      return true;
    }
    if (choice == '-') {
      if (number > 1)
        --number;
      else
        *note = "This is the first " + std::string(kind) + ".";
      return true;
    }
    if (choice == 'J') {
      screen_.PrintLine();
      screen_.Color(14, 0);
      const std::string reply = Ask(("Go to which " + std::string(kind) +
                                     " (1-" + std::to_string(count) + "): ")
                                        .c_str());
      if (const std::optional<int> to = RecordNumber(reply, count))
        number = *to;
      else if (ReplyNumber(reply))
        *note = "There is no " + std::string(kind) + " " + Trim(reply) + ".";
      return true;
    }
    return false;
  }

  template <typename File, typename Record>
  bool Apply(File& file, int number, const FieldEdit<Record>& edit) {
    for (const char* note : edit.notes)
      if (note != nullptr) screen_.PrintLine(note);
    const std::string reply = Ask(edit.prompt);
    return Change(file, number,
                  [&](Record& record) { return edit.edit(record, reply); });
  }

  bool BaseGarrison() {
    const std::optional<int> base = BaseNumber(Ask("Which base (1-4): "));
    if (!base) return false;
    const std::string reply = Ask("Enter the number of based troops: ");
    return Change(files_.cities, city_number_, [&](CityRecord& c) {
      return EditBaseTroops(c, *base, reply);
    });
  }

  // Record `number` for the screen, its file checked first.
  template <typename File>
  typename File::Record Read(File& file, int number) {
    typename File::Record record;
    std::string err;
    if (!file.CheckLength(&err)) Fail(err);
    TellWhoHolds(file, number);
    if (!file.Read(number, &record, &err)) Fail(err);
    return record;
  }

  // Changes record `number` under its lock, its file checked first; true
  // when `edit` took the reply (the file holds it now), false when it
  // refused it and nothing was written.
  template <typename File>
  bool Change(File& file, int number,
              const std::function<bool(typename File::Record&)>& edit) {
    bool accepted = false;
    std::string err;
    if (!file.CheckLength(&err)) Fail(err);
    TellWhoHolds(file, number);
    const bool done = file.Update(
        number,
        [&](typename File::Record& record) {
          accepted = edit(record);
          return accepted;
        },
        &err);
    if (!done) Fail(err);
    return accepted;
  }

  // A record that a playing node holds locked is waited for; the sysop is
  // told for whom, rather than left before a screen that does not move.
  template <typename File>
  void TellWhoHolds(File& file, int number) {
    const std::optional<pid_t> pid = file.LockHolder(number);
    if (!pid) return;
    const std::optional<records::SlotPlayer> player =
        files_.slots.SlotOfProcess(*pid, nullptr);
    screen_.Color(11, 0);
    const std::string process = "process " + std::to_string(*pid);
    screen_.PrintLine(
        "Waiting for " +
        (player && player->node > 0
             ? "node " + std::to_string(player->node) + " (" + process + ")"
             : process) +
        " to let go of this record...");
    console_.Present();
  }

  // The line input: the prompt as it stands, the reply typed after it and
  // taken as one item; a reply with a comma is asked again.
  std::string Ask(const char* prompt) {
    for (;;) {
      screen_.Print(prompt);
      const int width = platform::ScreenWriter::kColumns - screen_.column() + 1;
      std::optional<std::string> line =
          platform::ReadField(console_, screen_, width, input_ended_);
      if (!line) InputEnded();
      screen_.PrintLine();
      if (std::optional<std::string> item = ReplyItem(*line)) return *item;
      screen_.PrintLine("Redo from start");
    }
  }

  std::string Key() {
    std::string key = platform::NextKey(console_, input_ended_);
    if (key.empty()) InputEnded();
    return key;
  }

  [[noreturn]] void InputEnded() {
    errors_ << "morvedit: stopped before Q was chosen; every change made "
               "before stands in the files\n";
    throw ProgramEnd(kExitFailed);
  }

  [[noreturn]] void Fail(const std::string& why) {
    errors_ << "morvedit: " << why << "; the editor stopped there\n";
    throw ProgramEnd(kExitFailed);
  }

  platform::Console& console_;
  platform::ScreenWriter screen_;
  records::GameFiles& files_;
  const CityList& cities_;
  std::function<bool()> input_ended_;
  std::ostream& errors_;
  int player_number_ = 1;
  int city_number_ = 1;
};

}  // namespace

int RunEditor(platform::Console& console, records::GameFiles& files,
              const CityList& cities, std::function<bool()> input_ended,
              std::ostream& errors) {
  return RecordEditor(console, files, cities, std::move(input_ended), errors)
      .Run();
}

}  // namespace morv::editor
