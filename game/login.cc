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
  // The roster is looked through as one read of the whole file; the
  // record a visit plays is read again once its slot is held.
  const std::vector<PlayerRecord> roster = ReadAllPlayers(game);
  for (int n = 1; n <= kPlayerCount; ++n) {
    PlayerRecord player = roster[static_cast<size_t>(n - 1)];
    std::string name = Trim(player.Name);
    if (UpperCase(name) == stored_name) {
      // One player plays on one node at a time: the slot's lock is held
      // for the whole visit, and a second log-in leaves without writing.
      if (!HoldSlot(game, n)) {
        Say(game,
            "You are playing on another node right now; only one visit at a "
            "time is allowed.",
            12);
        game.door.LeaveDoor();
      }
      // The roster was read before the slot was held: a visit of this
      // player that ended on another node meanwhile has saved since.
      const PlayerRecord held = ReadPlayer(game, n);
      if (UpperCase(Trim(held.Name)) != stored_name) {
        game.files.slots.Release(n);  // the slot was given up meanwhile
        continue;
      }
      Say(game, "Welcome back!", 10);
      AdoptPlayer(game, held, n);
      return;
    }
    if (name == "x") {
      // The slot is claimed under its record's lock, read afresh: two
      // nodes logging new players in at once never share one slot. A slot
      // whose lock another node holds is being claimed there.
      if (!HoldSlot(game, n)) continue;
      bool claimed = false;
      UpdatePlayer(game, n, [&](PlayerRecord& slot) {
        player = slot;
        if (Trim(slot.Name) != "x") return false;
        slot.Name =
            PadRight(game.door.state.Call.Caller.UserName, kPlayerNameWidth);
        // The search map a new player needs goes in with his name, so the
        // claim is his record's one write of the log-in.
        if (slot.SearchMap.empty() || slot.SearchMap[0] != '@')
          slot.SearchMap = FreshSearchMap();
        player = slot;
        claimed = true;
        return true;
      });
      if (claimed) {
        AdoptPlayer(game, player, n);
        game.state.NewPlayer = 1;
        return;
      }
      game.files.slots.Release(n);
      continue;  // another node took it first
    }
    if (name == "over") GameWonAnnouncement(game);
  }
  Say(game, "Sorry, all 50 spots are filled...let the SysOp know!", 11);
  game.door.LeaveDoor();
}

void ResetSearchMap(Game& game) {
  game.state.Player.SearchMap = FreshSearchMap();
  SavePlayer(game);
}

}  // namespace morv::game
