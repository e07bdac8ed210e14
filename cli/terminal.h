#ifndef CLI_TERMINAL_H
#define CLI_TERMINAL_H

#include <string_view>

// What kovix-renumber needs of the console it runs in. The bodies are per platform
// (terminal_posix.cpp, terminal_win32.cpp).

enum class StandardStream
{
    Input,
    Output,
    Error,
};

// Whether the stream is connected to a terminal (a person is likely to read or type there).
bool IsTerminal(StandardStream eStream);

// The width of the terminal that standard error shows, in columns; 80 when it cannot be told.
int GetTerminalColumns();

// Writes text of the active code page to standard output or standard error, as it is. On a
// Windows console the text is converted to UTF-16 and written as such (WriteConsoleW), so that a
// console whose own code page is another (the OEM code pages 437 and 850) shows the names as they
// are; a two-byte character cut by the end of one call is completed by the next. To a pipe or a
// file, and on POSIX, the bytes go as they are.
void WriteToStream(StandardStream eStream, std::string_view strText);

// Lets std::cout write through WriteToStream, so that the plan on a Windows console shows its
// names as they are. Nothing on POSIX. Called once, at the start.
void RouteStandardOutput();

// While an object of this class lives, an interrupt from the keyboard (Ctrl+C), the terminal's
// hang-up (SIGHUP: the terminal was closed) and a request to end (SIGTERM) do not end the
// program: the first of them is only recorded, for the renaming pass's observer to read, so that
// the pass can stop at a point where nothing is lost. On Windows, Ctrl+Break is taken as Ctrl+C,
// and the console's close, logoff and shutdown events as the hang-up: the system ends the
// program a few seconds after them, so the handler holds the program until the object goes or
// that time is nearly up. Where one of the signals was ignored when the program started (a
// command started in the background by a shell, or under nohup), it stays ignored. While the
// object lives, a write into a pipe whose reader is gone fails with EPIPE instead of ending the
// program (SIGPIPE is ignored): a reader that a Ctrl+C ended with the program must not kill the
// pass. One object at a time.
class CInterruptCatcher
{
public:
    CInterruptCatcher();
    ~CInterruptCatcher();
    CInterruptCatcher(const CInterruptCatcher&) = delete;
    CInterruptCatcher& operator=(const CInterruptCatcher&) = delete;

    // Whether an interrupt came since the last object was made; it stays known after the object
    // went. Safe to call from any thread.
    static bool IsRequested();
};

// The exit status that the interrupt caught last ends the program with, as a shell sees it: on
// POSIX 128 + the signal's number (130 for Ctrl+C, 129 for a hang-up, 143 for SIGTERM), on
// Windows the status of a console program that Ctrl+C ended (0xC000013A).
int InterruptedExitStatus();

// Ends the program as the interrupt that was caught ends a program that does not catch it, so
// that the shell that started it sees that it was interrupted (and stops a script's loop): on
// POSIX by re-raising that signal (SIGINT when none was caught), on Windows with the status
// above. Standard output and standard error are flushed first.
[[noreturn]] void EndAsInterrupted();

#endif  // CLI_TERMINAL_H
