/*
 * Passes text to the C standard streams; fputs adds no newline.
 */
#include "app/program_arguments.h"

#include <cstdio>

void PrintProgramText(const std::string& strText) { std::fputs(strText.c_str(), stdout); }

void PrintProgramRefusal(const std::string& strText) { std::fputs(strText.c_str(), stderr); }
