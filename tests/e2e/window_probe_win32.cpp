// A helper of the Windows end-to-end tests, run under Wine beside the program: it looks at the
// program's windows from outside, as another program of the desktop would.
//
//   e2e_window_probe texts <title>     the controls of the top-level window titled <title>, one
//                                      line each: id, class and text (UTF-8), tab-separated
//   e2e_window_probe wait <title> <s>  waits up to <s> seconds for a visible window so titled
//   e2e_window_probe run <program>     starts <program>, waits for its first window, prints its
//                                      title, then closes its windows until it ends; the exit
//                                      status is the program's (2: no window, 3: it never ended)
//   e2e_window_probe about <program>   what the system tells of a program file, as the shell
//                                      shows it: its version and product name (version
//                                      resource) and its number of icons, one line each
//
// Exit status 1: the window is not there.
#include <windows.h>

#include <shellapi.h>
#include <winver.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& str)
{
    if (str.empty())
    {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, str.c_str(), static_cast<int>(str.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string strOut(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, str.c_str(), static_cast<int>(str.size()), strOut.data(), n,
                        nullptr, nullptr);
    return strOut;
}

// The text of a window of another process: WM_GETTEXT, which the system carries across.
std::wstring TextOf(HWND hWnd)
{
    const LRESULT nLength = SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0);
    std::vector<wchar_t> buffer(static_cast<size_t>(nLength) + 1);
    const LRESULT nCopied =
        SendMessageW(hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return std::wstring(buffer.data(), static_cast<size_t>(nCopied > 0 ? nCopied : 0));
}

BOOL CALLBACK PrintControl(HWND hControl, LPARAM)
{
    wchar_t szClass[64] = {};
    GetClassNameW(hControl, szClass, 64);
    std::printf("%d\t%s\t%s\n", GetDlgCtrlID(hControl), Utf8(szClass).c_str(),
                Utf8(TextOf(hControl)).c_str());
    return TRUE;
}

HWND FindVisible(const std::wstring& strTitle)
{
    HWND hWnd = FindWindowW(nullptr, strTitle.c_str());
    return hWnd != nullptr && IsWindowVisible(hWnd) ? hWnd : nullptr;
}

struct ProcessWindows
{
    DWORD dwProcess;
    std::vector<HWND> vecWindows;
};

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    auto* pWindows = reinterpret_cast<ProcessWindows*>(lParam);
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess == pWindows->dwProcess && IsWindowVisible(hWnd))
    {
        pWindows->vecWindows.push_back(hWnd);
    }
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD dwProcess)
{
    ProcessWindows windows{dwProcess, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows.vecWindows;
}

int Run(const std::wstring& strProgram)
{
    std::wstring strCommand = L"\"" + strProgram + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, strCommand.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
    {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", Utf8(strProgram).c_str(),
                     GetLastError());
        return 1;
    }
    CloseHandle(pi.hThread);
    int nStatus = 2;
    std::vector<HWND> vecWindows;
    for (int i = 0; i < 600 && vecWindows.empty(); ++i)
    {
        if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
        {
            break;
        }
        vecWindows = WindowsOf(pi.dwProcessId);
    }
    if (!vecWindows.empty())
    {
        std::printf("%s\n", Utf8(TextOf(vecWindows.front())).c_str());
        std::fflush(stdout);
        // Closed one after the other: the Open dialog first, then the dialog that owned it.
        nStatus = 3;
        for (int i = 0; i < 600; ++i)
        {
            if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
            {
                DWORD dwExit = 0;
                GetExitCodeProcess(pi.hProcess, &dwExit);
                nStatus = static_cast<int>(dwExit);
                break;
            }
            if (i % 10 == 0)
            {
                for (HWND hWnd : WindowsOf(pi.dwProcessId))
                {
                    PostMessageW(hWnd, WM_CLOSE, 0, 0);
                }
            }
        }
    }
    if (nStatus == 2 || nStatus == 3)
    {
        TerminateProcess(pi.hProcess, 99);
    }
    CloseHandle(pi.hProcess);
    return nStatus;
}

int About(const std::wstring& strProgram)
{
    DWORD dwHandle = 0;
    const DWORD dwSize = GetFileVersionInfoSizeW(strProgram.c_str(), &dwHandle);
    std::vector<BYTE> info(dwSize);
    if (dwSize == 0 || !GetFileVersionInfoW(strProgram.c_str(), 0, dwSize, info.data()))
    {
        return 1;
    }
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT nLength = 0;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&pFixed), &nLength) &&
        pFixed != nullptr)
    {
        std::printf("FileVersion\t%u.%u.%u.%u\n",
                    static_cast<unsigned>(HIWORD(pFixed->dwFileVersionMS)),
                    static_cast<unsigned>(LOWORD(pFixed->dwFileVersionMS)),
                    static_cast<unsigned>(HIWORD(pFixed->dwFileVersionLS)),
                    static_cast<unsigned>(LOWORD(pFixed->dwFileVersionLS)));
    }
    // The string table of the version's first translation.
    struct Translation
    {
        WORD wLanguage;
        WORD wCodePage;
    }* pTranslation = nullptr;
    if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&pTranslation), &nLength) &&
        nLength >= sizeof *pTranslation)
    {
        wchar_t szKey[64];
        swprintf(szKey, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", pTranslation->wLanguage,
                 pTranslation->wCodePage);
        wchar_t* pszName = nullptr;
        if (VerQueryValueW(info.data(), szKey, reinterpret_cast<void**>(&pszName), &nLength))
        {
            std::printf("ProductName\t%s\n", Utf8(pszName).c_str());
        }
    }
    std::printf("Icons\t%u\n", ExtractIconExW(strProgram.c_str(), -1, nullptr, nullptr, 0));
    return 0;
}

}  // namespace

int main()
{
    // The arguments as the system has them, in UTF-16: titles and paths may be Japanese.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring strCommand = argc > 1 ? argv[1] : L"";
    if (strCommand == L"texts" && argc == 3)
    {
        HWND hWnd = FindVisible(argv[2]);
        if (hWnd == nullptr)
        {
            return 1;
        }
        EnumChildWindows(hWnd, PrintControl, 0);
        return 0;
    }
    if (strCommand == L"wait" && argc == 4)
    {
        const int nTenths = _wtoi(argv[3]) * 10;
        for (int i = 0; i < nTenths; ++i)
        {
            if (FindVisible(argv[2]) != nullptr)
            {
                return 0;
            }
            Sleep(100);
        }
        return 1;
    }
    if (strCommand == L"run" && argc == 3)
    {
        return Run(argv[2]);
    }
    if (strCommand == L"about" && argc == 3)
    {
        return About(argv[2]);
    }
    std::fprintf(stderr, "usage: e2e_window_probe texts <title> | wait <title> <seconds> | "
                         "run <program> | about <program>\n");
    return 64;
}
