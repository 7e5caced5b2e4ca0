// Log-in: the first record that carries the caller's name or is free, and
// the game-won announcement when record 1 marks the game as over.
#include "game/login.h"

#include <algorithm>

#include "common/text.h"
#include "game/dialogs.h"
#include "game/endgame.h"
#include "game/records.h"

namespace morv::game {
namespace {

// Takes slot n's lock for the visit: true when this node now plays it,
// false when another node does.
bool HoldSlot(Game& game, int n) {
  std::string err;
  switch (game.files.slots.Hold(n, game.door.state.Call.NodeNumber, &err)) {
    case records::SlotClaim::kHeld:
      return true;
    case records::SlotClaim::kInUse:
      return false;
    case records::SlotClaim::kFailed:
      break;
  }
  throw door::RunError(1, err);
}

}  // namespace

void LoginPlayer(Game& game) {
  // Names are compared as stored, cut to the field's width, so a caller
  // with a long name finds his record again; and without regard to letter
  // case, as BBSes treat user names.
  const std::string stored_name = UpperCase(
      Trim(PadRight(game.door.state.Call.Caller.UserName, kPlayerNameWidth)));
  // These two would read as a free slot or as the mark of a won game.
  if (stored_name == "X" || stored_name == "OVER") {
    Say(game,
        "Sorry, \"" + Trim(game.door.state.Call.Caller.UserName) +
            "\" cannot be a player's name here; please call under another "
            "name.",
        11);
    game.door.LeaveDoor();
  }
  // The roster is looked through under one write lock on the whole file,
  // and the slot is taken inside it: the record a returning player gets is
  // the file's as it stands once he holds his slot, and a free slot is
  // claimed on the record as read. Two nodes logging new players in at once
  // never share a slot: a slot whose lock another node holds is being
  // played or claimed there. Nothing inside waits for anything.
  enum class Found { kNothing, kReturning, kNew, kElsewhere, kGameWon };
  Found found = Found::kNothing;
  int slot = 0;
  // The look-through reads every record into `record`, which is made
  // first, with the new player's name: made inside, above the whole
  // roster's bytes on the heap, a freed block would stay there after them.
  PlayerRecord record;
  const std::string new_name =
      PadRight(game.door.state.Call.Caller.UserName, kPlayerNameWidth);
  UpdateRoster(
      game,
      [&](const records::PlayerFile::Run& roster, PlayerRecord* changed) {
        for (int n = 1; n <= kPlayerCount; ++n) {
          roster.Get(n, changed);
          const std::string name = Trim(changed->Name);
          if (UpperCase(name) == stored_name) {
            // One player plays on one node at a time: the slot's lock is held
            // for the whole visit, and a second log-in leaves without writing.
            found = HoldSlot(game, n) ? Found::kReturning : Found::kElsewhere;
            slot = n;
            return 0;
          }
          if (name == "x") {
            if (!HoldSlot(game, n)) continue;
            changed->Name = new_name;
            // The search map a new player needs goes in with his name, so the
            // claim is his record's one write of the log-in.
            if (changed->SearchMap.empty() || changed->SearchMap[0] != '@')
              FreshSearchMap(changed->SearchMap);
            found = Found::kNew;
            slot = n;
            return n;
          }
          if (name == "over") {
            found = Found::kGameWon;
            return 0;
          }
        }
        return 0;
      },
      &record);
  switch (found) {
    case Found::kReturning:
      Say(game, "Welcome back!", 10);
      AdoptPlayer(game, record, slot);
      return;
    case Found::kNew:
      AdoptPlayer(game, record, slot);
      game.state.NewPlayer = 1;
      return;
    case Found::kElsewhere:
      Say(game,
          "You are playing on another node right now; only one visit at a "
          "time is allowed.",
          12);
      game.door.LeaveDoor();
      return;
    case Found::kGameWon:
      GameWonAnnouncement(game);
      break;
    case Found::kNothing:
      break;
  }
  Say(game, "Sorry, all 50 spots are filled...let the SysOp know!", 11);
  game.door.LeaveDoor();
}

void ResetSearchMap(Game& game) {
  game.state.Player.SearchMap = FreshSearchMap();
  SavePlayer(game);
}

}  // namespace morv::game
