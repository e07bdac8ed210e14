#pragma once

#include <string>

#include "cli/command_line.h"

// The exit statuses of kovix-renumber.
inline constexpr int kExitDone = 0;         // everything renamed, or nothing to do
inline constexpr int kExitNotDone = 1;      // something was not done; the report says what
inline constexpr int kExitRefused = 2;      // a usage error, or a pass that refused to start
inline constexpr int kExitCancelled = 130;  // cancelled by an interrupt (128 + SIGINT)

// Does what the options ask: prints the plan, asks, renames and reports, or recovers an
// interrupted renaming. The plan goes to standard output (or, with --json, one JSON document
// for everything); messages go to standard error, each line introduced by the program's name.
// Returns the exit status; after a cancel the caller ends the program as interrupted.
int RunRenumber(const RenumberOptions& options);

// Writes a message to standard error, each of its lines introduced by the program's name ("kovix-
// renumber: "); empty lines are left out. On a terminal, control bytes are shown as '?'.
void PrintMessage(const std::string& strText);
