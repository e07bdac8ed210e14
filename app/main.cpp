#include <clocale>
#include <string>
#include <vector>

#include "app/program_arguments.h"
#include "app/sequence_app.h"
#include "engine/message_catalogue.h"
#include "framework/core/win_constants.h"
#include "framework/resources/resource_image.h"

// The program's one application object, constructed during static initialisation.
CSequenceApp theApp;

int main(int argc, char** argv)
{
    // The code page of every byte string follows the user's locale; it must be set before
    // anything asks for the active code page.
    std::setlocale(LC_ALL, "");
    // One language for everything the program shows: the resources' blocks follow the language
    // of the reports, Japanese for a Japanese user, English for everyone else.
    AfxSetResourceLanguage(GetMessageLanguage() == MessageLanguage::Japanese
                               ? MakeLangId(LANG_JAPANESE, SUBLANG_DEFAULT)
                               : MakeLangId(LANG_ENGLISH, SUBLANG_DEFAULT));

    // The command line is answered before any window opens, so that --help, --version and a
    // refusal work without a display.
    const ProgramArguments args =
        ParseProgramArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (args.action)
    {
    case ProgramArguments::Action::Help:
        PrintProgramText(GetProgramHelpText());
        return 0;
    case ProgramArguments::Action::Version:
        PrintProgramText(GetProgramVersionText());
        return 0;
    case ProgramArguments::Action::Refuse:
        PrintProgramRefusal("kovix: " + args.strError + "\n" + GetProgramUsageText());
        return 2;
    case ProgramArguments::Action::ChooseFile:
    {
        std::string strError;
        theApp.m_strHandedFile = ResolveHandedFile(args.strFile, strError);
        if (theApp.m_strHandedFile.empty())
        {
            PrintProgramRefusal("kovix: " + strError + "\n");
            return 2;
        }
        break;
    }
    case ProgramArguments::Action::ShowOpenDialog:
        break;
    }
    return AfxWinMain(argc, argv);
}
