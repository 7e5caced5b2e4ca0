// The menus and the key and reply handling of the record editor.
#include "editor/record_editor.h"

#include <optional>
#include <string>

#include "editor/editor_screens.h"
#include "editor/game_records.h"
#include "editor/record_edits.h"
#include "platform/field_input.h"
#include "platform/screen_writer.h"

namespace morv::editor {
namespace {

// Ends the editor from anywhere inside it; caught once in Run.
struct EditorEnded {
  int exit_code;
};

// The single-key choice of a menu, in capitals; 0 for an extended key.
char Choice(const std::string& key) {
  if (key.size() != 1) return 0;
  const char c = key[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

class RecordEditor {
 public:
  RecordEditor(platform::Console& console, const CityList& cities,
               std::function<bool()> input_ended, std::ostream& errors)
      : console_(console),
        screen_(console.Page()),
        cities_(cities),
        input_ended_(std::move(input_ended)),
        errors_(errors) {}

  int Run() {
    try {
      for (;;) {
        DrawMainMenu(screen_);
        const std::string key = Key();
        if (key == "1") {
          PlayerEditor();
        } else if (key == "2") {
          CityEditor();
        } else if (Choice(key) == 'Q') {
          break;
        }
      }
    } catch (const EditorEnded& ended) {
      console_.Present();
      return ended.exit_code;
    }
    console_.Present();
    return kExitOk;
  }

 private:
  // Each returns false when the sysop's reply was refused: the editor then
  // goes back to the main menu.

  void PlayerEditor() {
    for (;;) {
      PlayerRecord player;
      std::string problem;
      if (!ReadPlayer(player_number_, player, problem)) Fail(problem);
      DrawPlayerScreen(screen_, player_number_, player, cities_);
      switch (Choice(Key())) {
        case 'A':
          if (!AskPlayer("What is the new name: ", EditName)) return;
          break;
        case 'B':
          if (!AskPlayer("How many troops now: ", EditTroops)) return;
          break;
        case 'C':
          if (!AskPlayer("How many commandos now: ", EditCommandos)) return;
          break;
        case 'D':
          if (!LocationScreen(player)) return;
          break;
        case 'E':
          if (!AskPlayer("How much food now: ", EditFood)) return;
          break;
        case '+':
          if (player_number_ < kPlayerCount) ++player_number_;
          break;
        case '-':
          if (player_number_ > 1) --player_number_;
          break;
        default:
          return;
      }
    }
  }

  bool AskPlayer(const char* prompt,
                 bool (*edit)(PlayerRecord&, std::string_view)) {
    screen_.PrintLine();
    screen_.Color(14, 0);
    const std::string reply = Ask(prompt);
    return Applied(UpdatePlayer(
        player_number_, [&](PlayerRecord& p) { return edit(p, reply); }));
  }

  bool LocationScreen(const PlayerRecord& player) {
    DrawLocationScreen(screen_, player, cities_);
    screen_.Color(5, 0);
    const std::string reply = Ask("What is the new city: ");
    return Applied(UpdatePlayer(player_number_, [&](PlayerRecord& p) {
      return EditLocation(p, reply);
    }));
  }

  void CityEditor() {
    for (;;) {
      CityRecord city;
      std::string problem;
      if (!ReadCity(city_number_, city, problem)) Fail(problem);
      DrawCityScreen(screen_, city_number_, city, cities_);
      const char choice = Choice(Key());
      screen_.Color(11, 0);
      switch (choice) {
        case 'A':
          screen_.PrintLine("Invaders = 0");
          screen_.PrintLine("No one! = 100");
          if (!AskCity("Enter the new owner's number:", EditOwner)) return;
          break;
        case 'B':
          if (!AskCity("Enter new coordinate: ", EditCommPostX)) return;
          break;
        case 'C':
          if (!AskCity("Enter new coordinate: ", EditCommPostY)) return;
          break;
        case 'D':
          if (!BaseGarrison()) return;
          break;
        case 'E':
          if (!AskCity("Enter new amount of food: ", EditCacheFood)) return;
          break;
        case 'F':
          if (!AskCity("Enter new amount of fuel: ", EditCacheFuel)) return;
          break;
        case '+':
          if (city_number_ < kCityCount) ++city_number_;
          break;
        case '-':
          if (city_number_ > 1) --city_number_;
          break;
        default:
          return;
      }
    }
  }

  bool AskCity(const char* prompt,
               bool (*edit)(CityRecord&, std::string_view)) {
    const std::string reply = Ask(prompt);
    return Applied(UpdateCity(city_number_,
                              [&](CityRecord& c) { return edit(c, reply); }));
  }

  bool BaseGarrison() {
    const std::optional<int> base = BaseNumber(Ask("Which base (1-4): "));
    if (!base) return false;
    const std::string reply = Ask("Enter the number of based troops: ");
    return Applied(UpdateCity(city_number_, [&](CityRecord& c) {
      return EditBaseTroops(c, *base, reply);
    }));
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

  bool Applied(const EditResult& result) {
    if (result.status == EditResult::kFailed) Fail(result.message);
    return result.status == EditResult::kWritten;
  }

  [[noreturn]] void InputEnded() {
    errors_ << "morvedit: stopped before Q was chosen; every change made "
               "before stands in the files\n";
    throw EditorEnded{kExitFailed};
  }

  [[noreturn]] void Fail(const std::string& why) {
    errors_ << "morvedit: " << why << "; the editor stopped there\n";
    throw EditorEnded{kExitFailed};
  }

  platform::Console& console_;
  platform::ScreenWriter screen_;
  const CityList& cities_;
  std::function<bool()> input_ended_;
  std::ostream& errors_;
  int player_number_ = 1;
  int city_number_ = 1;
};

}  // namespace

int RunEditor(platform::Console& console, const CityList& cities,
              std::function<bool()> input_ended, std::ostream& errors) {
  return RecordEditor(console, cities, std::move(input_ended), errors).Run();
}

}  // namespace morv::editor
