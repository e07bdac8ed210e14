#ifndef CLI_COMMAND_LINE_H
#define CLI_COMMAND_LINE_H

#include <string>

// The program's name, as it introduces each of its messages.
inline constexpr char kProgramName[] = "kovix-renumber";

// What the command line asks for.
struct RenumberOptions
{
    std::string strFile;     // one file of the run; empty with strRecover
    std::string strRecover;  // the folder whose interrupted renaming is to be recovered, or empty
    std::string strUndo;     // the folder whose last renaming is to be undone, or empty
    std::string strHistory;  // the folder whose renamings in the journal are to be listed
    int nWidth = 0;          // the digit width given with --width; 0 when none was given
    bool bWidthGiven = false;
    bool bDescending = false;
    bool bDryRun = false;
    bool bYes = false;
    bool bListAll = false;
    bool bJson = false;
    bool bRecover = false;  // --recover was given, also with an empty folder
    bool bUndo = false;     // --undo was given, also with an empty folder
    bool bHistory = false;  // --history was given, also with an empty folder
};

enum class CommandLineResult
{
    Run,        // options holds what to do
    Done,       // --help or --version: strOutput is to be printed on standard output
    UsageError  // strOutput holds the message for standard error, without the program's name
};

// What was wrong with a command line, as the JSON document's error names it. Each has a stable
// identifier (kovix-renumber(1) lists them).
enum class UsageError
{
    None,
    UnrecognizedOption,     // an option that is not one of ours
    AmbiguousOption,        // an abbreviation that more than one long option begins with
    MissingArgument,        // an option that takes an argument came last
    UnexpectedArgument,     // --yes=1 and the like
    InvalidWidth,           // a width that is not a number from 1 to 9
    MissingFile,            // neither FILE nor --recover, --undo or --history
    ExtraOperand,           // a second FILE
    RecoverTakesNoOptions,  // --recover with FILE or an option of a renaming
    RecoverNeedsFolder,     // --recover with an empty folder
    UndoTakesNoOptions,     // --undo with FILE, --width or --descending
    UndoNeedsFolder,        // --undo with an empty folder
    HistoryTakesNoOptions,  // --history with FILE or an option other than --json
    HistoryNeedsFolder,     // --history with an empty folder
    ConflictingActions,     // two of --recover, --undo and --history
};

// The error's stable identifier ("unrecognized-option"); empty for None.
const char* UsageErrorIdentifier(UsageError eError);

// The parsed command line.
struct CommandLine
{
    CommandLineResult eResult = CommandLineResult::Run;
    RenumberOptions options;  // with a usage error, bJson still says whether --json was given
    std::string strOutput;
    UsageError eError = UsageError::None;
};

// Reads the command line the way GNU getopt_long does: options and operands in any order,
// short options bundled (-yn, -w3), a long option by any unambiguous beginning of its name
// (--dry for --dry-run), its argument after '=' or as the next word, and "--" ending the
// options, so that a FILE may begin with '-'. The first error is reported, but the whole line is
// read, so that --json anywhere asks for a JSON document also for a usage error. Never prints
// and never ends the program: the caller prints strOutput and chooses the exit status.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The line that follows a usage error's message.
std::string TryHelpText();

// The program's version, as --version prints it.
std::string GetVersionText();

#endif  // CLI_COMMAND_LINE_H
