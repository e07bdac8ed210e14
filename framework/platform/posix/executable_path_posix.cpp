/*
 * Finds the running program's path through Linux's /proc/self/exe link, or falls back to the given
 * argv[0].
 */
#include "framework/core/executable_path.h"

#include <climits>
#include <unistd.h>

std::string AfxGetExecutablePath(const char* pszArgv0)
{
    char szPath[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    if (n > 0)
    {
        // readlink writes no terminating zero, so the length must come from n.
        return std::string(szPath, static_cast<size_t>(n));
    }
    return pszArgv0 ? pszArgv0 : "";
}
