/*
 * Copies argv into the vector, replacing its old content; nothing is refused.
 */
#include "cli/arguments.h"

bool ReadProgramArguments(int argc, char** argv, std::vector<std::string>& vecArguments)
{
    vecArguments.assign(argv, argv + argc);
    return true;
}
