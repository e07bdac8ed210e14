// A build without xcb cannot try the X server before Qt does; Qt then reports an X server that
// does not answer with its own fatal error.
#include "framework/backends/qt/qt_display_probe.h"

CQtDisplayProbe::~CQtDisplayProbe() = default;

bool CQtDisplayProbe::ConnectX11() { return true; }
