// The menus and the key and reply handling of the record editor.
#include "editor/record_editor.h"

#include <array>
#include <optional>
#include <string>

#include "common/program_end.h"
#include "editor/editor_screens.h"
#include "editor/record_edits.h"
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
    for (;;) {
      const PlayerRecord player = Read(files_.players, player_number_);
      DrawPlayerScreen(screen_, player_number_, player, cities_);
      const char choice = Choice(Key());
      if (Paged(choice, player_number_, kPlayerCount)) continue;
      bool applied = false;
      if (const FieldEdit<PlayerRecord>* edit =
              FindEdit(kPlayerEdits, choice)) {
        screen_.PrintLine();
        screen_.Color(14, 0);
        applied = Apply(files_.players, player_number_, *edit);
      } else if (choice == 'D') {
        DrawLocationScreen(screen_, player, cities_);
        screen_.Color(5, 0);
        applied = Apply(files_.players, player_number_,
                        FieldEdit<PlayerRecord>{
                            'D', "What is the new city: ", EditLocation});
      }
      if (!applied) return;
    }
  }

  void CityEditor() {
    for (;;) {
      DrawCityScreen(screen_, city_number_, Read(files_.cities, city_number_),
                     cities_);
      const char choice = Choice(Key());
      screen_.Color(11, 0);
      if (Paged(choice, city_number_, kCityCount)) continue;
      bool applied = false;
      if (const FieldEdit<CityRecord>* edit = FindEdit(kCityEdits, choice)) {
        applied = Apply(files_.cities, city_number_, *edit);
      } else if (choice == 'D') {
        applied = BaseGarrison();
      }
      if (!applied) return;
    }
  }

  // '+' and '-' page through the records, up to the first and the last.
  static bool Paged(char choice, int& number, int count) {
    if (choice == '+') {
      if (number < count) ++number;
      return true;
    }
    if (choice == '-') {
      if (number > 1) --number;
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
    if (!file.CheckLength(&err) || !file.Read(number, &record, &err)) Fail(err);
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
    const bool done =
        file.CheckLength(&err) && file.Update(
                                      number,
                                      [&](typename File::Record& record) {
                                        accepted = edit(record);
                                        return accepted;
                                      },
                                      &err);
    if (!done) Fail(err);
    return accepted;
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
