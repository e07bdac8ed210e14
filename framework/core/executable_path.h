#ifndef FRAMEWORK_CORE_EXECUTABLE_PATH_H
#define FRAMEWORK_CORE_EXECUTABLE_PATH_H

#include <string>

// The running program's own path as the system knows it, or pszArgv0 when the system cannot
// tell. The platform's body lives in a file of its own (executable_path_posix.cpp,
// executable_path_win32.cpp).
std::string AfxGetExecutablePath(const char* pszArgv0);

#endif  // FRAMEWORK_CORE_EXECUTABLE_PATH_H
