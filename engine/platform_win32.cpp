// The Windows platform: the ANSI code page.
// The only engine file that includes platform headers.

#include <windows.h>

#include "engine/platform.h"

int GetPlatformCodePage()
{
    return static_cast<int>(GetACP());
}
