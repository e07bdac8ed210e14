#include <clocale>
#include <exception>
#include <iostream>

#include "cli/command_line.h"
#include "cli/renumber.h"
#include "cli/terminal.h"

int main(int argc, char** argv)
{
    // The code page of every byte string follows the user's locale; it must be set before
    // anything asks for the active code page.
    std::setlocale(LC_ALL, "");

    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.eResult)
    {
    case CommandLineResult::Done:
        std::cout << line.strOutput;
        return kExitDone;
    case CommandLineResult::UsageError:
        return ReportUsageError(line);
    case CommandLineResult::Run:
        break;
    }

    int nStatus = kExitNotDone;
    try
    {
        nStatus = RunRenumber(line.options);
    }
    catch (const std::exception& error)
    {
        // Only printing can get here (out of memory for a very long plan, for instance): the
        // pass itself reports its failures and throws nothing.
        PrintMessage(std::string("stopped: ") + error.what());
        return kExitNotDone;
    }
    if (CInterruptCatcher::IsRequested())
    {
        EndAsInterrupted();
    }
    return nStatus;
}
