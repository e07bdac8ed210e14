#ifndef CLI_ENTRY_CHECKS_H
#define CLI_ENTRY_CHECKS_H

// What kovix-renumber looks up of the FILE it is given before it plans, with the path as a byte
// string of the active code page. The bodies are per platform (entry_checks_posix.cpp,
// entry_checks_win32.cpp): on Windows the path goes to the system as it is, in the ANSI code
// page, since the C library would convert it with the user locale's code page, which can be
// another (an English user locale on a system whose ANSI code page is 932).

#include <string>

// Whether strPath is a folder, or a link to one.
bool IsFolder(const std::string& strPath);

// Whether there is an entry of that path, also a symbolic link that leads nowhere.
bool Exists(const std::string& strPath);

#endif  // CLI_ENTRY_CHECKS_H
