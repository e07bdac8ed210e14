// The arguments of kovix-renumber.exe, read from the system in UTF-16.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include "cli/arguments.h"
#include "cli/command_line.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {
// The text converted to the ANSI code page without best fit; false when a character has no
// exact form there. With bExact clear, such a character becomes '?' and the result is true.
bool ToCodePage(const wchar_t* pszWide, bool bExact, std::string& strText)
{
    strText.clear();
    const bool bUtf8 = GetACP() == CP_UTF8;
    const DWORD dwFlags = bUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL bDefaulted = FALSE;
    BOOL* pDefaulted = bUtf8 ? nullptr : &bDefaulted;
    const int nBytes =
        WideCharToMultiByte(CP_ACP, dwFlags, pszWide, -1, nullptr, 0, nullptr, pDefaulted);
    if (nBytes <= 0 || (bExact && bDefaulted))
    {
        return false;
    }
    strText.resize(static_cast<std::size_t>(nBytes));
    WideCharToMultiByte(CP_ACP, dwFlags, pszWide, -1, strText.data(), nBytes, nullptr, nullptr);
    strText.resize(static_cast<std::size_t>(nBytes) - 1);
    return true;
}

// Writes the message on standard error: on a console as UTF-16, so that the name shows as it
// is; to a pipe or a file in the code page, with '?' for what it cannot hold.
void WriteWideMessage(const std::wstring& strMessage)
{
    const HANDLE hError = GetStdHandle(STD_ERROR_HANDLE);
    DWORD dwMode = 0;
    if (GetConsoleMode(hError, &dwMode))
    {
        DWORD dwWritten = 0;
        WriteConsoleW(hError, strMessage.data(), static_cast<DWORD>(strMessage.size()), &dwWritten,
                      nullptr);
        return;
    }
    std::string strBytes;
    ToCodePage(strMessage.c_str(), false, strBytes);
    std::fwrite(strBytes.data(), 1, strBytes.size(), stderr);
    std::fflush(stderr);
}
}  // namespace

bool ReadProgramArguments(int argc, char** argv, std::vector<std::string>& vecArguments)
{
    vecArguments.clear();
    int nWide = 0;
    const std::unique_ptr<LPWSTR, HLOCAL (*)(HLOCAL)> wide(
        CommandLineToArgvW(GetCommandLineW(), &nWide), [](HLOCAL h) { return LocalFree(h); });
    if (!wide || nWide != argc)
    {
        // The system's own splitting disagrees with the C library's: the ANSI arguments are all
        // there is.
        vecArguments.assign(argv, argv + argc);
        return true;
    }
    // The program's own path is not a name to rename; its ANSI form serves.
    vecArguments.emplace_back(argc > 0 ? argv[0] : "");
    for (int i = 1; i < nWide; ++i)
    {
        std::string strArgument;
        if (!ToCodePage(wide.get()[i], true, strArgument))
        {
            wchar_t szCodePage[16];
            std::swprintf(szCodePage, sizeof szCodePage / sizeof szCodePage[0], L"%u", GetACP());
            const std::wstring strProgram(kProgramName, kProgramName + std::strlen(kProgramName));
            WriteWideMessage(strProgram + L": the name " + wide.get()[i] +
                             L" cannot be written in this system's code page (" + szCodePage +
                             L"): nothing was renamed.\n" + strProgram +
                             L": names are read in that code page only; rename the file or its "
                             L"folder with its characters, then run this again.\n");
            return false;
        }
        vecArguments.push_back(std::move(strArgument));
    }
    return true;
}
