// The trial connection to the X server, through xcb.
#include "framework/backends/qt/qt_display_probe.h"

#include <xcb/xcb.h>

CQtDisplayProbe::~CQtDisplayProbe()
{
    if (m_pX11Connection != nullptr)
    {
        xcb_disconnect(m_pX11Connection);
    }
}

bool CQtDisplayProbe::ConnectX11()
{
    if (m_pX11Connection == nullptr)
    {
        m_pX11Connection = xcb_connect(nullptr, nullptr);
    }
    return xcb_connection_has_error(m_pX11Connection) == 0;
}
