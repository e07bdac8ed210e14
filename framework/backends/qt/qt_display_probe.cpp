/*
 * Decides from environment variables whether Qt has a display to start on, and tries a connection
 * just where Qt would pick X11. A platform named in QT_QPA_PLATFORM, such as offscreen, passes
 * without a display unless its name starts with xcb.
 */
#include "framework/backends/qt/qt_display_probe.h"

#include "framework/core/cstring.h"
#include "framework/core/win_constants.h"

#include <cstdlib>
#include <string>

namespace {

bool IsEnvEmpty(const char* pszName)
{
    const char* psz = std::getenv(pszName);
    return psz == nullptr || *psz == '\0';
}

// Whether Qt will choose its X11 platform: none is named (or "xcb" is), no Wayland display is
// set, and DISPLAY is.
bool WillUseX11()
{
    // This pointer may be null; the string is built from it just when IsEnvEmpty has found a
    // value.
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    const bool bDefaultPlatform =
        IsEnvEmpty("QT_QPA_PLATFORM") || std::string(pszPlatform).rfind("xcb", 0) == 0;
    return bDefaultPlatform && IsEnvEmpty("WAYLAND_DISPLAY") && !IsEnvEmpty("DISPLAY");
}

}  // namespace

bool CQtDisplayProbe::Check(std::string& rstrError)
{
    if (IsEnvEmpty("QT_QPA_PLATFORM") && IsEnvEmpty("DISPLAY") && IsEnvEmpty("WAYLAND_DISPLAY"))
    {
        rstrError = AfxFormatFrameworkString(AFX_IDS_NO_DISPLAY,
                                             "no display is available (DISPLAY is not set)")
                        .Str();
        return false;
    }
    if (WillUseX11() && !ConnectX11())
    {
        // DISPLAY is set here, since WillUseX11 requires it, so the argument is not null.
        rstrError =
            AfxFormatFrameworkString(AFX_IDS_DISPLAY_UNREACHABLE,
                                     "no display is available (cannot connect to display %1)",
                                     {std::getenv("DISPLAY")})
                .Str();
        return false;
    }
    return true;
}
