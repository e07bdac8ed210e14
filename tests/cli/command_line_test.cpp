// The command line read the GNU way: abbreviations, bundles, "--", and the first error with its
// message and identifier, while --json anywhere is still seen.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Runs the parser on the arguments as main would get them, with the program name put in as
// argv[0]. The name goes in before the pointers are taken, since inserting moves the strings. The
// array has no null at its end, so the count alone tells the parser where to stop.
CommandLine Parse(std::vector<std::string> vecArguments)
{
    vecArguments.insert(vecArguments.begin(), "kovix-renumber");
    std::vector<const char*> argv;
    for (const std::string& strArgument : vecArguments)
    {
        argv.push_back(strArgument.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Arguments that must parse, and the options expected from them. The four flags stand in the rows
// in the order they are declared here.
struct AcceptedCase
{
    std::vector<std::string> vecArguments;
    const char* pszFile;
    int nWidth;  // 0: none given
    bool bDescending;
    bool bDryRun;
    bool bYes;
    bool bJson;
};

// The table covers the renaming of a run; recover, undo and history follow on their own because
// each fills fields of its own. In "-ydw3" the letters y and d are flags and w takes the rest, 3,
// as its argument. Shortened names such as "--wid" and "--js" are enough where only one option
// begins that way.
TEST(CommandLine, AcceptsWhatGetoptLongAccepts)
{
    const AcceptedCase cases[] = {
        {{"shots/img007.jpg"}, "shots/img007.jpg", 0, false, false, false, false},
        // Options after the operand, a bundle, an argument glued to its letter.
        {{"shots/a1.jpg", "-ydw3"}, "shots/a1.jpg", 3, true, false, true, false},
        {{"-w", "2", "a1.jpg"}, "a1.jpg", 2, false, false, false, false},
        {{"--width=4", "--desc", "a1.jpg"}, "a1.jpg", 4, true, false, false, false},
        {{"--wid", "5", "--dry", "--js", "a1.jpg"}, "a1.jpg", 5, false, true, false, true},
        // "--" ends the options: what follows is FILE, also when it looks like an option.
        {{"-n", "--", "-n.jpg"}, "-n.jpg", 0, false, true, false, false},
        {{"--", "--json"}, "--json", 0, false, false, false, false},
        // A lone "-" is an operand.
        {{"-"}, "-", 0, false, false, false, false},
    };
    for (const AcceptedCase& test : cases)
    {
        const CommandLine line = Parse(test.vecArguments);
        // The first argument differs in every row, so it tells which case failed.
        SCOPED_TRACE(test.vecArguments.front());
        // The options mean something only after a successful parse, so a failure ends the test
        // here and shows the parser's message.
        ASSERT_EQ(line.eResult, CommandLineResult::Run) << line.strOutput;
        EXPECT_EQ(line.options.strFile, test.pszFile);
        // Zero can stand for "none given" because the parser refuses it as a width; nWidth is then
        // expected to stay 0.
        EXPECT_EQ(line.options.bWidthGiven, test.nWidth != 0);
        EXPECT_EQ(line.options.nWidth, test.nWidth);
        EXPECT_EQ(line.options.bDescending, test.bDescending);
        EXPECT_EQ(line.options.bDryRun, test.bDryRun);
        EXPECT_EQ(line.options.bYes, test.bYes);
        EXPECT_EQ(line.options.bJson, test.bJson);
    }

    // The folder comes after the equals sign here, and as the next word in the undo case below.
    // --json goes with all three actions.
    const CommandLine recover = Parse({"--rec=shots", "--json"});
    ASSERT_EQ(recover.eResult, CommandLineResult::Run);
    EXPECT_TRUE(recover.options.bRecover);
    EXPECT_EQ(recover.options.strRecover, "shots");

    // Undo accepts --yes, --dry-run and --list, while the refused cases show that it does not take
    // a width.
    const CommandLine undo = Parse({"-yn", "--un", "shots", "--list"});
    ASSERT_EQ(undo.eResult, CommandLineResult::Run);
    EXPECT_TRUE(undo.options.bUndo);
    EXPECT_EQ(undo.options.strUndo, "shots");
    EXPECT_TRUE(undo.options.bYes && undo.options.bDryRun && undo.options.bListAll);

    // Two letters settle it: "--h" alone could also be --help and is refused below.
    const CommandLine history = Parse({"--json", "--hi=shots"});
    ASSERT_EQ(history.eResult, CommandLineResult::Run);
    EXPECT_TRUE(history.options.bHistory);
    EXPECT_EQ(history.options.strHistory, "shots");
}

// Arguments that must be refused. pszMessage is the whole of strOutput, with no program name
// before it and no line end after it.
struct RefusedCase
{
    std::vector<std::string> vecArguments;
    const char* pszCode;
    const char* pszMessage;
    bool bJson;  // --json is known for all that
};

// The rows go from faults in a single option, through bad widths and operands, to options that do
// not go together. Where bJson is true the flag may stand before or after the fault: "--bogus=1"
// fails first, yet the later "--json" must still be seen, so that the caller knows which form of
// error output was asked for.
TEST(CommandLine, RefusesWithTheGnuMessageAndAnIdentifier)
{
    const RefusedCase cases[] = {
        {{"-x", "a1.jpg"}, "unrecognized-option", "unrecognized option '-x'", false},
        {{"--bogus=1", "a1.jpg", "--json"},
         "unrecognized-option",
         "unrecognized option '--bogus'",
         true},
        {{"--d", "a1.jpg"},
         "ambiguous-option",
         "option '--d' is ambiguous; possibilities: '--descending' '--dry-run'",
         false},
        {{"a1.jpg", "-w"}, "missing-argument", "option requires an argument -- 'w'", false},
        {{"--json", "--recover"},
         "missing-argument",
         "option '--recover' requires an argument",
         true},
        {{"--yes=1", "a1.jpg"},
         "unexpected-argument",
         "option '--yes' doesn't allow an argument",
         false},
        {{"--json", "-w", "abc", "a1.jpg"},
         "invalid-width",
         "invalid width 'abc': the width is a number from 1 to 9",
         true},
        {{"-w", "0", "a1.jpg"},
         "invalid-width",
         "invalid width '0': the width is a number from 1 to 9",
         false},
        {{"-w10", "a1.jpg"},
         "invalid-width",
         "invalid width '10': the width is a number from 1 to 9",
         false},
        {{"--json"},
         "missing-file",
         "missing file operand: name one file of the run, as in 'kovix-renumber "
         "shots/img007.jpg'",
         true},
        {{"a1.jpg", "b1.jpg"},
         "extra-operand",
         "extra operand 'b1.jpg': name only one file of the run",
         false},
        {{"--recover", "shots", "a1.jpg"},
         "recover-takes-no-options",
         "--recover FOLDER works on the folder alone; it takes no FILE, --width, --descending, "
         "--dry-run or --list",
         false},
        {{"--recover="},
         "recover-needs-folder",
         "--recover needs the folder to recover, as in 'kovix-renumber --recover shots'",
         false},
        {{"--undo", "shots", "-w", "3"},
         "undo-takes-no-options",
         "--undo FOLDER undoes the folder's last renaming as it was done; it takes no FILE, "
         "--width or --descending",
         false},
        {{"--undo="},
         "undo-needs-folder",
         "--undo needs the folder whose last renaming to undo, as in 'kovix-renumber --undo "
         "shots'",
         false},
        {{"--history", "shots", "-y"},
         "history-takes-no-options",
         "--history FOLDER only lists; it takes no FILE and no option but --json",
         false},
        {{"--history="},
         "history-needs-folder",
         "--history needs the folder whose renamings to list, as in 'kovix-renumber --history "
         "shots'",
         false},
        {{"--undo", "shots", "--recover", "shots", "--json"},
         "conflicting-actions",
         "--recover, --undo and --history each work on their own; give only one of them",
         true},
        {{"--h"},
         "ambiguous-option",
         "option '--h' is ambiguous; possibilities: '--history' '--help'",
         false},
        // The first error is the one reported.
        {{"-q", "--bogus"}, "unrecognized-option", "unrecognized option '-q'", false},
    };
    for (const RefusedCase& test : cases)
    {
        const CommandLine line = Parse(test.vecArguments);
        // Every row has a message of its own, so it identifies the case.
        SCOPED_TRACE(test.pszMessage);
        ASSERT_EQ(line.eResult, CommandLineResult::UsageError);
        // Compares the characters, not the pointers.
        EXPECT_STREQ(UsageErrorIdentifier(line.eError), test.pszCode);
        EXPECT_EQ(line.strOutput, test.pszMessage);
        EXPECT_EQ(line.options.bJson, test.bJson);
    }
}

// Whichever comes first decides: help before a bad option is Done, a bad option before help is a
// usage error. "--he" is the shortest form that sets --help apart from --history.
TEST(CommandLine, HelpOrVersionBeforeAnErrorIsDone)
{
    const CommandLine help = Parse({"--he", "--bogus"});
    EXPECT_EQ(help.eResult, CommandLineResult::Done);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the help text and leaves the rest free to change.
    EXPECT_EQ(help.strOutput.rfind("Usage: kovix-renumber", 0), 0u);
    EXPECT_EQ(Parse({"--bogus", "--help"}).eResult, CommandLineResult::UsageError);
    EXPECT_EQ(Parse({"--vers"}).strOutput, GetVersionText() + "\n");
}
}  // namespace
