// Texts of the door that the end-to-end tests wait for, as the programs
// show them.
#ifndef MORV_TESTS_E2E_DOOR_TEXTS_H_
#define MORV_TESTS_E2E_DOOR_TEXTS_H_

namespace morv::e2e {

inline constexpr char kNameQuestion[] =
    "Please enter your full complete name? ";
inline constexpr char kAnsiQuestion[] = "Do you want ANSI graphics (Y/N)? ";
inline constexpr char kPressAnyKey[] = "Press [ANY KEY] to continue:";
// The same prompt as its row reads: centred on the page.
inline constexpr char kPressAnyKeyRow[] =
    "                         Press [ANY KEY] to continue:";
inline constexpr char kMusicQuestion[] =
    "I just played some music, did you hear it? [Y/n]";
inline constexpr char kPlainPrompt[] =
    "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <";
inline constexpr char kAnsiPrompt[] =
    "Enter a command [a,c,d,h,n,p,q,r,s,u,v,x,=,?]: <";
inline constexpr char kQuitQuestion[] = "Are you sure you want to quit? [Y/n]";
inline constexpr char kKeyPrompt[] = "Hit any <KEY> to continue...";

}  // namespace morv::e2e

#endif  // MORV_TESTS_E2E_DOOR_TEXTS_H_
