// The check, before Qt starts, that a display can be reached: Qt itself ends the process with
// its own fatal error when it cannot connect, so the program tries first and says so in its own
// words. Internal to the Qt backend.
#ifndef FRAMEWORK_BACKENDS_QT_QT_DISPLAY_PROBE_H
#define FRAMEWORK_BACKENDS_QT_QT_DISPLAY_PROBE_H

#include <string>

struct xcb_connection_t;

class CQtDisplayProbe
{
public:
    CQtDisplayProbe() = default;
    // Closes the trial connection, if one was made.
    ~CQtDisplayProbe();
    CQtDisplayProbe(const CQtDisplayProbe&) = delete;
    CQtDisplayProbe& operator=(const CQtDisplayProbe&) = delete;

    // false, with the reason ("no display is available (DISPLAY is not set)"), when no display
    // is named, or when Qt would use X11 and the X server that DISPLAY names does not answer. The
    // trial connection to the X server is held until this object is destroyed, which must be
    // after Qt has made its own: an X server with no client left resets itself, and a
    // connection tried during that reset fails.
    bool Check(std::string& rstrError);

private:
    // Tries the X server that DISPLAY names; false when it does not answer. Built with xcb
    // where the build finds it (qt_display_probe_xcb.cpp); elsewhere it cannot tell and says
    // true (qt_display_probe_no_xcb.cpp), and Qt reports an unreachable server itself.
    bool ConnectX11();

    xcb_connection_t* m_pX11Connection = nullptr;
};

#endif  // FRAMEWORK_BACKENDS_QT_QT_DISPLAY_PROBE_H
