// The door as a telnet service starts it for the client tests: a listening
// socket on loopback TCP, and for the one caller who connects, the door on
// that connection as its standard input and output with a DOOR32.SYS of
// comm type 0, in a session of its own with no terminal, its standard
// error kept in a file.
#ifndef MORV_TESTS_CLIENTS_DOOR_SERVICE_H_
#define MORV_TESTS_CLIENTS_DOOR_SERVICE_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/e2e/game_dir.h"

namespace morv::clients {

// The caller's name in the drop file, as the door shows it.
inline constexpr char kCallerName[] = "JOHN SMITH";

// DOOR32.SYS for a caller on standard input/output with ANSI.
std::string Door32Sys();

class DoorService {
 public:
  DoorService() = default;
  ~DoorService();  // a door still running is ended
  DoorService(const DoorService&) = delete;
  DoorService& operator=(const DoorService&) = delete;

  // Listens on 127.0.0.1 at a free port and waits, in a process of its
  // own, for one caller to run `door` for in `dir` with the options after
  // morv.cfg. False, with the reason in `why`, when it cannot listen.
  bool Start(const std::string& door, const e2e::GameDir& dir,
             const std::vector<std::string>& options, std::string* why);

  int port() const { return port_; }

  // The door's exit status once it ends; -1 when it has not ended within
  // `timeout_ms` or ended by a signal.
  int WaitForExit(int timeout_ms);

  // What the door wrote on its standard error.
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string errors_path_;
};

}  // namespace morv::clients

#endif  // MORV_TESTS_CLIENTS_DOOR_SERVICE_H_
