#pragma once

#include <string>

// The program's name, as it introduces each of its messages.
inline constexpr char kProgramName[] = "kovix-renumber";

// What the command line asks for.
struct RenumberOptions
{
    std::string strFile;     // one file of the run; empty with strRecover
    std::string strRecover;  // the folder whose interrupted renaming is to be recovered, or empty
    int nWidth = 0;          // the digit width given with --width; 0 when none was given
    bool bWidthGiven = false;
    bool bDescending = false;
    bool bDryRun = false;
    bool bYes = false;
    bool bListAll = false;
    bool bJson = false;
};

enum class CommandLineResult
{
    Run,        // options holds what to do
    Done,       // --help or --version: strOutput is to be printed on standard output
    UsageError  // strOutput holds the message for standard error, without the program's name
};

// Reads the command line. Never prints and never ends the program: the caller prints strOutput
// and chooses the exit status.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, RenumberOptions& options,
                                   std::string& strOutput);

// The program's version, as --version prints it.
std::string GetVersionText();
