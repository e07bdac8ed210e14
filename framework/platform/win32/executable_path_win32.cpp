#include "framework/core/executable_path.h"

#include <windows.h>

#include <vector>

std::string AfxGetExecutablePath(const char* pszArgv0)
{
    // The module's path in the ANSI code page, like every path of the program; the buffer
    // grows until the path fits (GetModuleFileNameA fills it completely when it does not).
    std::vector<char> buffer(MAX_PATH);
    for (;;)
    {
        DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
        {
            break;
        }
        if (n < buffer.size())
        {
            return std::string(buffer.data(), n);
        }
        if (buffer.size() >= 32768)
        {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return pszArgv0 ? pszArgv0 : "";
}
