/*
 * Sorts the command line into one action and holds the texts that answer it. The parser collects
 * options and file names first and judges their combination afterwards, except that an unknown
 * option is refused at once. Each refusal is built by one helper, so the action and its reason are
 * set together, and acting on the result is left to the caller.
 */
#include "app/program_arguments.h"

#include "engine/message_catalogue.h"
#include "res/version.h"

namespace {

// Two steps are needed because # does not expand its operand: the outer macro first replaces
// KOVIX_VERSION_MAJOR by its value, or the version text would show the macro's name.
#define KOVIX_STRINGIFY_(x) #x
#define KOVIX_STRINGIFY(x)  KOVIX_STRINGIFY_(x)

ProgramArguments Refusal(const std::string& strError)
{
    ProgramArguments args;
    args.action = ProgramArguments::Action::Refuse;
    args.strError = strError;
    return args;
}

}  // namespace

ProgramArguments ParseProgramArguments(const std::vector<std::string>& vecArgs)
{
    std::vector<std::string> vecFiles;
    bool bOptionsEnded = false;
    bool bHelp = false;
    bool bVersion = false;
    for (const std::string& strArg : vecArgs)
    {
        // An empty argument is kept as a file name, so that it is refused below instead of leading
        // to the Open dialog. A lone "-" counts as an unknown option.
        if (bOptionsEnded || strArg.empty() || strArg[0] != '-')
        {
            vecFiles.push_back(strArg);
            continue;
        }
        // Only the first "--" is dropped; a second one is taken as a file name.
        if (strArg == "--")
        {
            bOptionsEnded = true;
        }
        else if (strArg == "--help")
        {
            bHelp = true;
        }
        else if (strArg == "--version")
        {
            bVersion = true;
        }
        else
        {
            return Refusal(FillIn(Translate("unknown option '%1'"), {strArg}));
        }
    }
    // Counting the raw arguments also refuses "--help --help" and "--help --".
    if ((bHelp || bVersion) && (vecArgs.size() != 1))
    {
        return Refusal(
            FillIn(Translate("%1 takes nothing else"), {bHelp ? "--help" : "--version"}));
    }
    if (bHelp || bVersion)
    {
        ProgramArguments args;
        args.action = bHelp ? ProgramArguments::Action::Help : ProgramArguments::Action::Version;
        return args;
    }
    if (vecFiles.size() > 1)
    {
        return Refusal(
            FillIn(Translate("one file at most, not %1"), {std::to_string(vecFiles.size())}));
    }
    ProgramArguments args;
    // A lone "--" also gets here, and the default action, the Open dialog, stands.
    if (vecFiles.empty())
    {
        return args;
    }
    if (vecFiles[0].empty())
    {
        return Refusal(Translate("the file name is empty"));
    }
    args.action = ProgramArguments::Action::ChooseFile;
    args.strFile = vecFiles[0];
    return args;
}

std::string GetProgramUsageText()
{
    return Translate("usage: kovix [FILE]\n"
                     "       kovix --help\n"
                     "       kovix --version\n");
}

std::string GetProgramHelpText()
{
    return Translate("usage: kovix [FILE]\n"
                     "Put a run of numbered files back into an unbroken sequence, in a dialog.\n"
                     "\n"
                     "FILE is one file of the run (img007.jpg): the dialog opens with it chosen.\n"
                     "Without FILE, kovix first shows the Open dialog to pick one.\n"
                     "\n"
                     "  --help     print this help and exit\n"
                     "  --version  print the version and exit\n"
                     "\n"
                     "kovix-renumber does the same renaming from a terminal; see kovix(1) and\n"
                     "kovix-renumber(1).\n");
}

std::string GetProgramVersionText()
{
    return "kovix " KOVIX_STRINGIFY(KOVIX_VERSION_MAJOR) "." KOVIX_STRINGIFY(KOVIX_VERSION_MINOR) "." KOVIX_STRINGIFY(
        KOVIX_VERSION_PATCH) "." KOVIX_STRINGIFY(KOVIX_VERSION_TWEAK) "\n";
}
