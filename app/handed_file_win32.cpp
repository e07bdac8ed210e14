/*
 * Accepts a path that exists and is no folder, and has Windows expand it to a full path, enlarging
 * the buffer once if the first is too small.
 */
#include "app/program_arguments.h"
#include "engine/message_catalogue.h"

#include <windows.h>

std::string ResolveHandedFile(const std::string& strFile, std::string& rstrError)
{
    // The ANSI functions: the argument is in the active code page, as the Open dialog's choice.
    const DWORD dwAttributes = GetFileAttributesA(strFile.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
    {
        rstrError = FillIn(Translate("cannot open '%1': no such file"), {strFile});
        return std::string();
    }
    if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)
    {
        rstrError =
            FillIn(Translate("'%1' is a folder; name one file of the run in it"), {strFile});
        return std::string();
    }
    std::string strFull(MAX_PATH, '\0');
    DWORD dwLength =
        GetFullPathNameA(strFile.c_str(), static_cast<DWORD>(strFull.size()), &strFull[0], nullptr);
    // On success the result is the length without the terminating null, so it stays below the
    // buffer size. For a short buffer it is the size needed, terminator included: 300 leads to a
    // buffer of 300 and then a length of 299.
    if (dwLength >= strFull.size())
    {
        strFull.resize(dwLength);
        dwLength = GetFullPathNameA(strFile.c_str(), static_cast<DWORD>(strFull.size()),
                                    &strFull[0], nullptr);
    }
    if (dwLength == 0 || dwLength >= strFull.size())
    {
        rstrError = FillIn(Translate("cannot open '%1': the path is too long"), {strFile});
        return std::string();
    }
    strFull.resize(dwLength);
    return strFull;
}
