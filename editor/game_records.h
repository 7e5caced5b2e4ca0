// The editor's access to the game's files: the check that they are whole
// before anything is edited, the reading of one record for the screen, and
// the change of one record under its lock, where only the fields the edit
// changed are written.
#ifndef MORV_EDITOR_GAME_RECORDS_H_
#define MORV_EDITOR_GAME_RECORDS_H_

#include <functional>
#include <string>

#include "common/city_list.h"
#include "common/city_record.h"
#include "common/player_record.h"

namespace morv::editor {

// Empty when player.dat (50 records of 571 bytes) or cityinfo.dat (34 of
// 56) has exactly its length; else a message that names the file. The
// editor never creates or pads these files.
std::string CheckPlayerFile();
std::string CheckCityFile();

// Reads cities.dat into `list`; empty, or a message that names the file.
std::string LoadCityList(CityList& list);

// The first failure of all three checks above, or empty.
std::string CheckGameFiles(CityList& list);

struct EditResult {
  // kWritten: the edit took the reply (the file holds it now);
  // kRefused: it refused the reply and nothing was written.
  enum Status { kWritten, kRefused, kFailed };
  Status status = kRefused;
  std::string message;  // names the file and the failure when kFailed
};

// Reads record `number` for the screen; false with `message` on failure.
bool ReadPlayer(int number, PlayerRecord& player, std::string& message);
bool ReadCity(int number, CityRecord& city, std::string& message);

// Locks record `number`, reads it, lets `edit` change it and writes back
// the fields in which it now differs from the file, all under the one lock:
// whatever another program changed in the other fields meanwhile stays. A
// refused edit writes nothing.
EditResult UpdatePlayer(int number,
                        const std::function<bool(PlayerRecord&)>& edit);
EditResult UpdateCity(int number, const std::function<bool(CityRecord&)>& edit);

}  // namespace morv::editor

#endif  // MORV_EDITOR_GAME_RECORDS_H_
