// Byte strings as JSON text on POSIX: names are UTF-8 by the file system's convention.
#include "cli/json_output.h"

bool CodePageTextToUtf8(const std::string& strBytes, std::string& strUtf8)
{
    if (!IsValidUtf8(strBytes))
    {
        return false;
    }
    strUtf8 = strBytes;
    return true;
}
