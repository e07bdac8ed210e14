// Facts about the Win32 backend's native windows, for its tests: read with the system's own
// functions, in a file of their own, since the tests' other headers define the window system's
// constants themselves and cannot be included beside <windows.h>.
#ifndef TESTS_FRAMEWORK_BACKENDS_WIN32_WIN32_NATIVE_FACTS_H
#define TESTS_FRAMEWORK_BACKENDS_WIN32_WIN32_NATIVE_FACTS_H

#include "framework/core/basic_types.h"

#include <cstdint>
#include <string>
#include <vector>

struct NativeStyles
{
    uint32_t dwStyle = 0;
    uint32_t dwExStyle = 0;
};

// The styles of the native window of one of the core's windows.
NativeStyles NativeStylesOf(HWND hWnd);

struct NativeMenuItem
{
    UINT nID = 0;  // 0 for a separator
    std::u16string strText;
};

// Delivers WM_PAINT to the native window of one of the core's windows, as the system does
// when the window needs painting: Wine gives a minimised window no client area to paint, and
// so never asks it to paint by itself.
void NativeSendPaint(HWND hWnd);

// The items of the real system menu of one of the core's top-level windows.
std::vector<NativeMenuItem> NativeSystemMenuOf(HWND hWnd);

#endif  // TESTS_FRAMEWORK_BACKENDS_WIN32_WIN32_NATIVE_FACTS_H
