/*
 * Turns argv into a CommandLine without printing or exiting. ParseCommandLine lends its result to
 * a CParser, which sorts each word into an operand, a long option or a group of short ones, looks
 * options up in kOptions and stores them through Apply. Combinations can be judged only once the
 * last word is read, so Finish checks them at the end. Errors and the --help and --version texts
 * share strOutput, and whichever comes first settles the outcome.
 */
#include "cli/command_line.h"

#include "cli/help_text.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "engine/message_catalogue.h"
#include "engine/naming.h"

namespace {
// The text of --help, in the language in use: the options here, the statuses and examples of
// the platform after them.
std::string HelpText()
{
    // %1 and %2 stand for the least and the greatest width, %3 for the work folder.
    const char* pszText = Translate(R"(Usage: kovix-renumber [OPTION]... FILE
  or:  kovix-renumber --undo FOLDER [-n | -y] [--list] [--json]
  or:  kovix-renumber --history FOLDER [--json]
  or:  kovix-renumber --recover FOLDER [--json]
Renumber the run of files that FILE belongs to into an unbroken sequence.
The text of FILE's name before its first digit is the base, its digit count the
width: for img007.jpg every img*.jpg of the folder is renamed to img001.jpg,
img002.jpg, ... in the order of the present numbers. The files move through the
work folder %3 and are never replaced; when one cannot move, nothing is
renamed. The plan is printed first, and on a terminal you are asked before
anything moves.

  -w, --width=N       digit width of the new numbers, %1 to %2
                        (default: the digit count of FILE's number)
  -d, --descending    number in descending order of the present numbers
  -n, --dry-run       print the plan and move nothing
  -y, --yes           rename without asking
      --list          print every line of the plan, also on a terminal
      --json          print the plan and the report as one JSON document
      --undo=FOLDER   give the files of the last renaming of FOLDER back their
                        old names (the plan first, then the question, as for a
                        renaming; -n and -y work the same way)
      --history=FOLDER  list the renamings of FOLDER that kovix can undo
      --recover=FOLDER  complete, or undo, an interrupted renaming left in
                        FOLDER/%3
  -h, --help          print this help and exit
      --version       print the version and exit

A long option may be shortened to any beginning that no other shares (--dry).
A FILE that begins with '-' follows '--': kovix-renumber -- -take7.wav

Every renaming is kept in a journal (the last 50), from which --undo takes
the last one of a folder back, also days later.

Exit status: 0 everything renamed (or undone), or nothing to do; 1 something
was not done (the report says what stayed where); 2 a usage error, or the
renaming (or the undo) refused to start;
)");
    // The platform's part is appended after FillIn has run, so a '%' in it is not taken for a
    // placeholder here.
    return FillIn(pszText, {std::to_string(kMinDigitWidth), std::to_string(kMaxDigitWidth),
                            kWorkFolderName}) +
           PlatformHelpText();
}

// Ties a row of kOptions to its case in Apply; a new option needs an enumerator, a row and a case.
enum class OptionId
{
    Width,
    Descending,
    DryRun,
    Yes,
    List,
    Json,
    Recover,
    Undo,
    History,
    Help,
    Version,
};

// One option as both parsers see it. The long and the short form lead to the same eId, so Apply
// need not know which was typed.
struct OptionDefinition
{
    char cShort;  // 0 for none
    const char* pszLong;
    // True when a value is required; there is no form for an optional one. False makes
    // "--name=value" an error.
    bool bArgument;
    OptionId eId;
};

// The order of the rows is the order in which an ambiguous beginning lists its possibilities:
// "--d" offers '--descending', then '--dry-run'.
const OptionDefinition kOptions[] = {
    {'w', "width", true, OptionId::Width},     {'d', "descending", false, OptionId::Descending},
    {'n', "dry-run", false, OptionId::DryRun}, {'y', "yes", false, OptionId::Yes},
    {0, "list", false, OptionId::List},        {0, "json", false, OptionId::Json},
    {0, "recover", true, OptionId::Recover},   {0, "undo", true, OptionId::Undo},
    {0, "history", true, OptionId::History},   {'h', "help", false, OptionId::Help},
    {0, "version", false, OptionId::Version},
};

// Reads a command line into a CommandLine, keeping the first error.
class CParser
{
public:
    explicit CParser(CommandLine& line)
        : m_line(line)
    {}

    // Starts at 1 because argv[0] is the program. The index i is passed by reference to the option
    // parsers: one that takes the following word as its value advances i, so that the word is not
    // read again as an operand or an option.
    void Parse(int argc, const char* const* argv)
    {
        bool bOptionsEnded = false;
        for (int i = 1; i < argc; ++i)
        {
            const std::string_view strArgument = argv[i];
            // A lone "-" and an empty argument are too short to be options and count as operands,
            // as does everything after the first "--", including a second "--".
            if (bOptionsEnded || strArgument.size() < 2 || strArgument[0] != '-')
            {
                m_vecOperands.emplace_back(strArgument);
            }
            else if (strArgument == "--")
            {
                bOptionsEnded = true;
            }
            else if (strArgument[1] == '-')
            {
                ParseLong(strArgument.substr(2), i, argc, argv);
            }
            else
            {
                ParseShort(strArgument.substr(1), i, argc, argv);
            }
        }
        // Runs even after an error, since Fail does not stop the loop; what it finds then cannot
        // displace the earlier message.
        Finish();
    }

private:
    // Records an error only if none is recorded and no --help or --version has been met. Thus "-x
    // --help" reports -x, while "--help -x" still gives the help. It does not end the parsing, so
    // callers must return themselves where they cannot go on.
    void Fail(UsageError eError, const std::string& strMessage)
    {
        if (m_line.eError == UsageError::None && !m_bDone)
        {
            m_line.eError = eError;
            m_line.strOutput = strMessage;
        }
    }

    // A long option, without its "--": "dry", "width=3".
    void ParseLong(std::string_view strText, int& i, int argc, const char* const* argv)
    {
        // Only the first '=' separates, so "undo=a=b" names the folder "a=b". Without one, nEqual
        // is npos and substr takes the whole text as the name.
        const std::size_t nEqual = strText.find('=');
        const std::string_view strName = strText.substr(0, nEqual);
        // The name as typed, for errors where no single option is known; later messages use the
        // full name, so "--wid" without a value is reported as '--width'.
        const std::string strShown = "--" + std::string(strName);
        const OptionDefinition* pFound = nullptr;
        std::vector<const OptionDefinition*> vecCandidates;
        for (const OptionDefinition& option : kOptions)
        {
            const std::string_view strLong = option.pszLong;
            if (strLong == strName)
            {
                // A full name wins over any longer name that begins with it, so the candidates
                // gathered so far are dropped.
                pFound = &option;
                vecCandidates.clear();
                break;
            }
            // An abbreviation is gathered, not accepted at once, because a later row may share it:
            // "he" leaves only help, but "h" fits both history and help. An empty name, as in
            // "--=3", fits every row and ends as ambiguous.
            if (strLong.compare(0, strName.size(), strName) == 0)
            {
                vecCandidates.push_back(&option);
            }
        }
        if (pFound == nullptr && vecCandidates.size() == 1)
        {
            pFound = vecCandidates.front();
        }
        if (pFound == nullptr && vecCandidates.size() > 1)
        {
            std::string strPossible;
            for (const OptionDefinition* pCandidate : vecCandidates)
            {
                // Each name brings its own leading space, which is why the message has none
                // between the colon and %2.
                strPossible += std::string(" '--") + pCandidate->pszLong + "'";
            }
            const std::string strMessage = FillIn(
                Translate("option '%1' is ambiguous; possibilities:%2"), {strShown, strPossible});
            Fail(UsageError::AmbiguousOption, strMessage);
            return;
        }
        if (pFound == nullptr)
        {
            Fail(UsageError::UnrecognizedOption,
                 FillIn(Translate("unrecognized option '%1'"), {strShown}));
            return;
        }
        const std::string strLong = std::string("--") + pFound->pszLong;
        if (!pFound->bArgument)
        {
            // Tests for the '=' itself, not for a value, so "--yes=" is refused too.
            if (nEqual != std::string_view::npos)
            {
                Fail(UsageError::UnexpectedArgument,
                     FillIn(Translate("option '%1' doesn't allow an argument"), {strLong}));
                return;
            }
            Apply(pFound->eId, std::string());
        }
        else if (nEqual != std::string_view::npos)
        {
            // The value may be empty here: "--width=" then fails in Apply, and "--undo=" in
            // Finish.
            Apply(pFound->eId, std::string(strText.substr(nEqual + 1)));
        }
        else if (i + 1 < argc)
        {
            // The next word is taken whatever it looks like: in "--width -n" the value is "-n",
            // which Apply refuses as a width, and -n is not applied as an option.
            Apply(pFound->eId, argv[++i]);
        }
        else
        {
            Fail(UsageError::MissingArgument,
                 FillIn(Translate("option '%1' requires an argument"), {strLong}));
        }
    }

    // A group of short options without its '-': "yn", "w3".
    void ParseShort(std::string_view strText, int& i, int argc, const char* const* argv)
    {
        // Letters are applied from left to right, so those before an unknown one have already
        // taken effect when the error is recorded. In "yw3", y is applied first, then w takes "3".
        for (std::size_t k = 0; k < strText.size(); ++k)
        {
            const char c = strText[k];
            const OptionDefinition* pFound = nullptr;
            for (const OptionDefinition& option : kOptions)
            {
                // A cShort of 0 marks a row that has a long form only.
                if (option.cShort != 0 && option.cShort == c)
                {
                    pFound = &option;
                }
            }
            if (pFound == nullptr)
            {
                Fail(UsageError::UnrecognizedOption,
                     FillIn(Translate("unrecognized option '%1'"), {std::string("-") + c}));
                return;
            }
            if (!pFound->bArgument)
            {
                Apply(pFound->eId, std::string());
                continue;
            }
            // The rest of the group is the value, even if its letters are options themselves: "wn"
            // gives the width "n", not -w and -n. An '=' is not skipped either, so "w=3" yields
            // "=3", an invalid width.
            if (k + 1 < strText.size())
            {
                Apply(pFound->eId, std::string(strText.substr(k + 1)));
            }
            else if (i + 1 < argc)
            {
                Apply(pFound->eId, argv[++i]);
            }
            else
            {
                Fail(UsageError::MissingArgument,
                     FillIn(Translate("option requires an argument -- '%1'"), {std::string(1, c)}));
            }
            // A letter with a value has used up the group, whether the value came from it or from
            // the next word.
            return;
        }
    }

    // Stores one option that has been recognized. Flags can be repeated without effect; for
    // options with a value the last one counts.
    void Apply(OptionId eId, const std::string& strValue)
    {
        RenumberOptions& options = m_line.options;
        switch (eId)
        {
        case OptionId::Width:
            options.bWidthGiven = true;
            // Compares a single character, which relies on both limits being one digit. "3" passes
            // the length test and becomes '3' - '0' = 3; "03" and "12" fail it. A refused value
            // leaves nWidth as it was.
            if (strValue.size() != 1 || strValue[0] < '0' + kMinDigitWidth ||
                strValue[0] > '0' + kMaxDigitWidth)
            {
                Fail(UsageError::InvalidWidth,
                     FillIn(Translate("invalid width '%1': the width is a number from %2 to %3"),
                            {strValue, std::to_string(kMinDigitWidth),
                             std::to_string(kMaxDigitWidth)}));
                return;
            }
            options.nWidth = strValue[0] - '0';
            break;
        case OptionId::Descending:
            options.bDescending = true;
            break;
        case OptionId::DryRun:
            options.bDryRun = true;
            break;
        case OptionId::Yes:
            options.bYes = true;
            break;
        case OptionId::List:
            options.bListAll = true;
            break;
        case OptionId::Json:
            options.bJson = true;
            break;
        // An empty folder is accepted for now and judged in Finish, by the last value given, so
        // "--recover= --recover=shots" is valid. The same holds for --undo and --history.
        case OptionId::Recover:
            options.bRecover = true;
            options.strRecover = strValue;
            break;
        case OptionId::Undo:
            options.bUndo = true;
            options.strUndo = strValue;
            break;
        case OptionId::History:
            options.bHistory = true;
            options.strHistory = strValue;
            break;
        case OptionId::Help:
        case OptionId::Version:
            // The first of them that comes before any error is done; later words are not
            // looked at further, as a GNU program stops at --help.
            if (m_line.eError == UsageError::None && !m_bDone)
            {
                // From here on Fail records nothing, which keeps the text put into strOutput below
                // from being overwritten.
                m_bDone = true;
                m_line.strOutput = eId == OptionId::Help ? HelpText() : GetVersionText() + "\n";
            }
            break;
        }
    }

    // Checks what depends on the whole line: first that at most one action is asked for, then what
    // that action tolerates, then its folder. A plain renaming needs exactly one operand. Through
    // Fail, an error met while reading the words takes precedence over these.
    void Finish()
    {
        const RenumberOptions& options = m_line.options;
        // What makes sense only for a new renaming, and is therefore refused by all three folder
        // actions. -n, -y and --list are left out because --undo accepts them.
        const bool bRenamingOption =
            !m_vecOperands.empty() || options.bWidthGiven || options.bDescending;
        // Adds the flags as 0 or 1: --undo with --history makes 2 and is refused, while --undo
        // given twice still makes 1.
        if (int(options.bRecover) + int(options.bUndo) + int(options.bHistory) > 1)
        {
            Fail(UsageError::ConflictingActions,
                 Translate("--recover, --undo and --history each work on their own; give only one "
                           "of them"));
        }
        else if (options.bRecover)
        {
            // --yes and --json are not tested, so they may accompany --recover.
            if (bRenamingOption || options.bDryRun || options.bListAll)
            {
                Fail(UsageError::RecoverTakesNoOptions,
                     Translate("--recover FOLDER works on the folder alone; it takes no FILE, "
                               "--width, --descending, --dry-run or --list"));
            }
            else if (options.strRecover.empty())
            {
                Fail(UsageError::RecoverNeedsFolder,
                     FillIn(Translate("--recover needs the folder to recover, as in '%1 "
                                      "--recover shots'"),
                            {kProgramName}));
            }
        }
        else if (options.bUndo)
        {
            if (bRenamingOption)
            {
                Fail(UsageError::UndoTakesNoOptions,
                     Translate("--undo FOLDER undoes the folder's last renaming as it was done; it "
                               "takes no FILE, --width or --descending"));
            }
            else if (options.strUndo.empty())
            {
                Fail(UsageError::UndoNeedsFolder,
                     FillIn(Translate("--undo needs the folder whose last renaming to undo, as in "
                                      "'%1 --undo shots'"),
                            {kProgramName}));
            }
        }
        else if (options.bHistory)
        {
            // The strictest of the three: --json alone may accompany it.
            if (bRenamingOption || options.bDryRun || options.bYes || options.bListAll)
            {
                Fail(UsageError::HistoryTakesNoOptions,
                     Translate("--history FOLDER only lists; it takes no FILE and no option but "
                               "--json"));
            }
            else if (options.strHistory.empty())
            {
                Fail(UsageError::HistoryNeedsFolder,
                     FillIn(Translate("--history needs the folder whose renamings to list, as in "
                                      "'%1 --history shots'"),
                            {kProgramName}));
            }
        }
        else if (m_vecOperands.empty())
        {
            Fail(UsageError::MissingFile,
                 FillIn(Translate("missing file operand: name one file of the run, as in '%1 "
                                  "shots/img007.jpg'"),
                        {kProgramName}));
        }
        else if (m_vecOperands.size() > 1)
        {
            // Names the second operand, the first one too many; any further ones go unmentioned.
            Fail(UsageError::ExtraOperand,
                 FillIn(Translate("extra operand '%1': name only one file of the run"),
                        {m_vecOperands[1]}));
        }
        else
        {
            m_line.options.strFile = m_vecOperands.front();
        }
        // Decided last, after the checks above, so "--help" without a FILE is Done rather than a
        // usage error. If neither branch applies, eResult keeps the value that CommandLine starts
        // with.
        if (m_bDone)
        {
            m_line.eResult = CommandLineResult::Done;
            m_line.eError = UsageError::None;
        }
        else if (m_line.eError != UsageError::None)
        {
            m_line.eResult = CommandLineResult::UsageError;
        }
    }

    // Belongs to the caller and must outlive the parser; results are written straight into it.
    CommandLine& m_line;
    // Copies in the order given. Kept until Finish, because whether a FILE is allowed depends on
    // options that may follow it.
    std::vector<std::string> m_vecOperands;
    bool m_bDone = false;  // --help or --version came before any error
};
}  // namespace

// Gives each error a fixed name that, unlike the messages, does not pass through Translate and so
// stays the same in every language.
const char* UsageErrorIdentifier(UsageError eError)
{
    switch (eError)
    {
    case UsageError::None:
        return "";
    case UsageError::UnrecognizedOption:
        return "unrecognized-option";
    case UsageError::AmbiguousOption:
        return "ambiguous-option";
    case UsageError::MissingArgument:
        return "missing-argument";
    case UsageError::UnexpectedArgument:
        return "unexpected-argument";
    case UsageError::InvalidWidth:
        return "invalid-width";
    case UsageError::MissingFile:
        return "missing-file";
    case UsageError::ExtraOperand:
        return "extra-operand";
    case UsageError::RecoverTakesNoOptions:
        return "recover-takes-no-options";
    case UsageError::RecoverNeedsFolder:
        return "recover-needs-folder";
    case UsageError::UndoTakesNoOptions:
        return "undo-takes-no-options";
    case UsageError::UndoNeedsFolder:
        return "undo-needs-folder";
    case UsageError::HistoryTakesNoOptions:
        return "history-takes-no-options";
    case UsageError::HistoryNeedsFolder:
        return "history-needs-folder";
    case UsageError::ConflictingActions:
        return "conflicting-actions";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new enumerator has no name here.
    return "";
}

std::string TryHelpText()
{
    return FillIn(Translate("Try '%1 --help' for more information."), {kProgramName});
}

// Has no line end; Apply adds one for --version.
std::string GetVersionText() { return std::string(kProgramName) + " " + KOVIX_VERSION; }

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    // The parser is a temporary that lasts for this statement; its findings remain in line.
    CParser(line).Parse(argc, argv);
    return line;
}
