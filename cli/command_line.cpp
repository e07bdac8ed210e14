#include "cli/command_line.h"

#include <CLI/CLI.hpp>

namespace {
const char kHelpText[] = R"(Usage: kovix-renumber [OPTION]... FILE
  or:  kovix-renumber --recover FOLDER [--json]
Renumber the run of files that FILE belongs to into an unbroken sequence.
The text of FILE's name before its first digit is the base, its digit count the
width: for img007.jpg every img*.jpg of the folder is renamed to img001.jpg,
img002.jpg, ... in the order of the present numbers. The files move through the
work folder rename.tmp and are never replaced; when one cannot move, nothing is
renamed. The plan is printed first, and on a terminal you are asked before
anything moves.

  -w, --width N       digit width of the new numbers, 1 to 9
                        (default: the digit count of FILE's number)
  -d, --descending    number in descending order of the present numbers
  -n, --dry-run       print the plan and move nothing
  -y, --yes           rename without asking
      --list          print every line of the plan, also on a terminal
      --json          print the plan and the report as one JSON document
      --recover FOLDER  complete, or undo, an interrupted renaming left in
                        FOLDER/rename.tmp
  -h, --help          print this help and exit
      --version       print the version and exit

Exit status: 0 everything renamed, or nothing to do; 1 something was not done
(the report says what stayed where); 2 a usage error, or the renaming refused
to start; 130 cancelled with Ctrl+C.

Example:
  kovix-renumber shots/img007.jpg
See kovix-renumber(1) for the details and the JSON fields.
)";
}  // namespace

std::string GetVersionText() { return std::string(kProgramName) + " " + KOVIX_VERSION; }

CommandLineResult ParseCommandLine(int argc, const char* const* argv, RenumberOptions& options,
                                   std::string& strOutput)
{
    CLI::App app(kProgramName, kProgramName);
    CLI::Option* pFile = app.add_option("FILE", options.strFile);
    CLI::Option* pWidth = app.add_option("-w,--width", options.nWidth)->type_name("N");
    CLI::Option* pDescending = app.add_flag("-d,--descending", options.bDescending);
    CLI::Option* pDryRun = app.add_flag("-n,--dry-run", options.bDryRun);
    app.add_flag("-y,--yes", options.bYes);
    CLI::Option* pList = app.add_flag("--list", options.bListAll);
    app.add_flag("--json", options.bJson);
    CLI::Option* pRecover = app.add_option("--recover", options.strRecover)->type_name("FOLDER");
    app.set_version_flag("--version", GetVersionText());
    app.set_help_flag("-h,--help");

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        strOutput = kHelpText;
        return CommandLineResult::Done;
    }
    catch (const CLI::CallForVersion& version)
    {
        strOutput = std::string(version.what()) + "\n";
        return CommandLineResult::Done;
    }
    catch (const CLI::ParseError& error)
    {
        strOutput =
            std::string(error.what()) + "\nRun '" + kProgramName + " --help' for the options.";
        return CommandLineResult::UsageError;
    }

    options.bWidthGiven = pWidth->count() > 0;
    if (pRecover->count() > 0)
    {
        for (const CLI::Option* pOther : {pFile, pWidth, pDescending, pDryRun, pList})
        {
            if (pOther->count() > 0)
            {
                strOutput = "--recover FOLDER works on the folder alone; it takes no FILE, "
                            "--width, --descending, --dry-run or --list.";
                return CommandLineResult::UsageError;
            }
        }
        if (options.strRecover.empty())
        {
            strOutput = "--recover needs the folder to recover, as in '" +
                        std::string(kProgramName) + " --recover shots'.";
            return CommandLineResult::UsageError;
        }
    }
    if (options.strFile.empty() && options.strRecover.empty())
    {
        strOutput = std::string("name one file of the run, as in '") + kProgramName +
                    " shots/img007.jpg', or give --recover FOLDER.\nRun '" + kProgramName +
                    " --help' for the options.";
        return CommandLineResult::UsageError;
    }
    return CommandLineResult::Run;
}
