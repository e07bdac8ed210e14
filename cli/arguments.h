#ifndef CLI_ARGUMENTS_H
#define CLI_ARGUMENTS_H

// The program's arguments as byte strings of the active code page, as the engine takes names.
// The bodies are per platform (arguments_posix.cpp, arguments_win32.cpp).

#include <string>
#include <vector>

// Fills vecArguments with the program's arguments, argv[0] first. On POSIX they are argv as it
// is. On Windows the ANSI argv holds the system's best fit of a name that the code page cannot
// hold ("café" as "cafe", which may be another folder), so the arguments are read from the
// system in UTF-16 and converted exactly; an argument that cannot be is refused: false, after
// a message on standard error that names it as it is and says that nothing was renamed.
bool ReadProgramArguments(int argc, char** argv, std::vector<std::string>& vecArguments);

#endif  // CLI_ARGUMENTS_H
