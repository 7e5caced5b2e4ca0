// The terminal type's entry in the terminfo database, loaded once for the
// sysop's terminal. Kept apart because the library's header defines every
// capability's name as a macro.
#ifndef MORV_PLATFORM_TERMINFO_H_
#define MORV_PLATFORM_TERMINFO_H_

#include <string>

namespace morv::platform {

// Loads the entry of `term` for the terminal on `fd`; false when the type
// is not in the database.
bool LoadTerminfo(const char* term, int fd);
// Frees the loaded entry.
void UnloadTerminfo();

// A capability of the loaded entry: "" for a string the terminal lacks, -1
// for a number it lacks, false for a flag it lacks.
std::string TerminfoString(const char* name);
int TerminfoNumber(const char* name);
bool TerminfoFlag(const char* name);

// A string capability with its parameters filled in.
std::string TerminfoExpand(const std::string& capability, int first,
                           int second = 0);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_TERMINFO_H_
