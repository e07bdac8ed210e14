#ifndef CLI_HELP_TEXT_H
#define CLI_HELP_TEXT_H

// The end of --help, which differs by platform: the status of a cancelled run (a signal's on
// POSIX, Ctrl+C's on Windows), an example in the platform's path syntax, and where the manual
// is (the man page on POSIX, the text beside the program in the Windows packages). It continues
// the sentence of the exit statuses, in the language in use. The bodies are help_text_posix.cpp
// and help_text_win32.cpp.
const char* PlatformHelpText();

#endif  // CLI_HELP_TEXT_H
