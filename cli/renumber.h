#ifndef CLI_RENUMBER_H
#define CLI_RENUMBER_H

#include <string>

#include "cli/command_line.h"

// The exit statuses of kovix-renumber.
inline constexpr int kExitDone = 0;     // everything renamed, or nothing to do
inline constexpr int kExitNotDone = 1;  // something was not done; the report says what
inline constexpr int kExitRefused = 2;  // a usage error, or a pass that refused to start
// Interrupted: see InterruptedExitStatus (terminal.h).

// Why kovix-renumber refused a FILE before a renaming was planned, or would not rename without a
// terminal to ask on. Each has a stable identifier for the JSON document (kovix-renumber(1)
// lists them beside the engine's reasons).
enum class RenumberRefusal
{
    FileIsAFolder,
    FileNameEmpty,
    FileHasNoNumber,
    FileDoesNotExist,
    NoTerminalToAsk,
    JournalChangedSincePlan,  // an undo's journal took or undid a renaming while it asked
};

// The refusal's stable identifier ("file-does-not-exist").
const char* RenumberRefusalIdentifier(RenumberRefusal eRefusal);

// Does what the options ask: prints the plan, asks, renames and reports, or recovers an
// interrupted renaming. The plan goes to standard output (or, with --json, one JSON document
// for everything); messages go to standard error, each line introduced by the program's name.
// Returns the exit status; after an interrupt (CInterruptCatcher::IsRequested) the caller ends
// the program as interrupted.
int RunRenumber(const RenumberOptions& options);

// Reports a usage error: its message on standard error, followed by the line that points to
// --help, and with --json the document that says it. Returns the exit status.
int ReportUsageError(const CommandLine& line);

// Writes a message to standard error, each of its lines introduced by the program's name ("kovix-
// renumber: "); empty lines are left out. On a terminal, control bytes are shown as '?'.
void PrintMessage(const std::string& strText);

#endif  // CLI_RENUMBER_H
