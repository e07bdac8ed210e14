// The window system's own Open dialog and message box, on Win32. Internal to the Win32 backend.
#ifndef FRAMEWORK_BACKENDS_WIN32_WIN32_COMMON_DIALOGS_H
#define FRAMEWORK_BACKENDS_WIN32_WIN32_COMMON_DIALOGS_H

#include "framework/dialogs/common_dialogs.h"

#include <memory>
#include <string>

class CWin32WindowSystem;

// A path the system gave in UTF-16 as bytes of the active code page, converted exactly: FALSE
// when a character has no exact form there (the system's best fit would put a look-alike in its
// place: é as e in code page 932, which can name another entry).
BOOL AfxWin32PathFromSystem(const std::u16string& strWide, std::string& rstrPath);

std::unique_ptr<ICommonDialogs> AfxCreateWin32CommonDialogs(CWin32WindowSystem& system);

#endif  // FRAMEWORK_BACKENDS_WIN32_WIN32_COMMON_DIALOGS_H
