// The window system's own Open dialog and message box, on Win32. Internal to the Win32 backend.
#ifndef FRAMEWORK_WIN32_WIN32_COMMON_DIALOGS_H
#define FRAMEWORK_WIN32_WIN32_COMMON_DIALOGS_H

#include "framework/common_dialogs.h"

#include <memory>

class CWin32WindowSystem;

std::unique_ptr<ICommonDialogs> AfxCreateWin32CommonDialogs(CWin32WindowSystem& system);

#endif
