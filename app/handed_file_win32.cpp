#include "app/program_arguments.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

std::string ResolveHandedFile(const std::string& strFile, std::string& rstrError)
{
    // The ANSI functions: the argument is in the active code page, as the Open dialog's choice.
    const DWORD dwAttributes = GetFileAttributesA(strFile.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
    {
        rstrError = "cannot open '" + strFile + "': no such file";
        return std::string();
    }
    if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)
    {
        rstrError = "'" + strFile + "' is a folder; name one file of the run in it";
        return std::string();
    }
    std::string strFull(MAX_PATH, '\0');
    DWORD dwLength =
        GetFullPathNameA(strFile.c_str(), static_cast<DWORD>(strFull.size()), &strFull[0], nullptr);
    if (dwLength >= strFull.size())
    {
        strFull.resize(dwLength);
        dwLength = GetFullPathNameA(strFile.c_str(), static_cast<DWORD>(strFull.size()),
                                    &strFull[0], nullptr);
    }
    if (dwLength == 0 || dwLength >= strFull.size())
    {
        rstrError = "cannot open '" + strFile + "': the path is too long";
        return std::string();
    }
    strFull.resize(dwLength);
    return strFull;
}
