/*
 * Answers both questions from the path's attributes, with one GetFileAttributesA call each.
 */
#include <windows.h>

#include "cli/entry_checks.h"

bool IsFolder(const std::string& strPath)
{
    const DWORD nAttributes = GetFileAttributesA(strPath.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a folder.
    return nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::string& strPath)
{
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}
