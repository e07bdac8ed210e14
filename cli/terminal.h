#pragma once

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

// While an object of this class lives, an interrupt from the keyboard (Ctrl+C) does not end the
// program: it is only recorded, for the renaming pass's observer to read, so that the pass can
// stop at a point where nothing is lost. Where the interrupt was ignored when the program
// started (a command started in the background by a shell), it stays ignored. On Windows
// Ctrl+Break is taken as Ctrl+C. One object at a time.
class CInterruptCatcher
{
public:
    CInterruptCatcher();
    ~CInterruptCatcher();
    CInterruptCatcher(const CInterruptCatcher&) = delete;
    CInterruptCatcher& operator=(const CInterruptCatcher&) = delete;

    // Whether an interrupt came since the object was made. Safe to call from any thread.
    static bool IsRequested();
};

// Ends the program as an interrupt from the keyboard ends a program that does not catch it, so
// that the shell that started it sees that it was interrupted (and stops a script's loop): on
// POSIX by SIGINT, which a shell reports as the status 130, on Windows with the status of a
// console program that Ctrl+C ended (0xC000013A). Standard output and standard error are
// flushed first.
[[noreturn]] void EndAsInterrupted();
