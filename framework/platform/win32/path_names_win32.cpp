#include "framework/core/path_names.h"

#include <windows.h>

size_t AfxFileNameOffset(const std::string& strPath)
{
    // CharNextA steps over a two-byte character of the ANSI code page as a whole, so that its
    // trail byte is never taken for a separator.
    const char* pszStart = strPath.c_str();
    size_t nOffset = 0;
    for (const char* p = pszStart; *p != '\0'; p = CharNextA(p))
    {
        if (*p == '\\' || *p == '/' || *p == ':')
        {
            nOffset = static_cast<size_t>(p - pszStart) + 1;
        }
    }
    return nOffset;
}
