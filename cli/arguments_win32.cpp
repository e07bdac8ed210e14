// The arguments of kovix-renumber.exe, read from the system in UTF-16.

#include <windows.h>

#include <shellapi.h>

#include "cli/arguments.h"
#include "cli/command_line.h"
#include "engine/message_catalogue.h"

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

// A text of the catalogue in UTF-16, with "%1" replaced by strArgument: the argument may hold
// what the code page cannot.
std::wstring WideText(const char* pszText, const std::wstring& strArgument)
{
    const int nChars = MultiByteToWideChar(CP_ACP, 0, pszText, -1, nullptr, 0);
    std::wstring strText(nChars > 0 ? static_cast<std::size_t>(nChars) : 1, L'\0');
    if (nChars > 0)
    {
        MultiByteToWideChar(CP_ACP, 0, pszText, -1, strText.data(), nChars);
    }
    strText.resize(strText.size() - 1);
    const std::size_t nAt = strText.find(L"%1");
    if (nAt != std::wstring::npos)
    {
        strText.replace(nAt, 2, strArgument);
    }
    return strText;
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
            const std::wstring strProgram(kProgramName, kProgramName + std::strlen(kProgramName));
            const std::string strCannot =
                FillIn(Translate("the name %1 cannot be written in this system's code page (%2): "
                                 "nothing was renamed."),
                       {"%1", std::to_string(GetACP())});
            WriteWideMessage(strProgram + L": " + WideText(strCannot.c_str(), wide.get()[i]) +
                             L"\n" + strProgram + L": " +
                             WideText(Translate("names are read in that code page only; rename "
                                                "the file or its folder with its characters, "
                                                "then run this again."),
                                      L"") +
                             L"\n");
            return false;
        }
        vecArguments.push_back(std::move(strArgument));
    }
    return true;
}
