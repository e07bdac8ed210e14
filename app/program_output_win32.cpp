#include "app/program_arguments.h"

#include "framework/dialogs/common_dialogs.h"

#include <windows.h>

namespace {

// Writes to the standard handle when the program was given one (a console, a pipe, a file);
// false when it has none.
bool WriteToStandardHandle(DWORD nHandle, const std::string& strText)
{
    HANDLE hOut = GetStdHandle(nHandle);
    if (hOut == nullptr || hOut == INVALID_HANDLE_VALUE || GetFileType(hOut) == FILE_TYPE_UNKNOWN)
    {
        return false;
    }
    DWORD dwWritten = 0;
    return WriteFile(hOut, strText.data(), static_cast<DWORD>(strText.size()), &dwWritten,
                     nullptr) != 0;
}

}  // namespace

void PrintProgramText(const std::string& strText)
{
    if (!WriteToStandardHandle(STD_OUTPUT_HANDLE, strText))
    {
        AfxGetStartupCommonDialogs().RunMessageBox(nullptr, strText, "kovix",
                                                   MB_OK | MB_ICONINFORMATION);
    }
}

void PrintProgramRefusal(const std::string& strText)
{
    if (!WriteToStandardHandle(STD_ERROR_HANDLE, strText))
    {
        AfxGetStartupCommonDialogs().RunMessageBox(nullptr, strText, "kovix", MB_OK | MB_ICONERROR);
    }
}
