// Makes the Qt window system the one AfxWinInit starts. This file is compiled into each target
// that links the backend (see CMakeLists.txt), so the registration is always part of it.
#include "framework/backends/qt/qt_backend.h"
#include "framework/core/window_system.h"

namespace {

const bool g_bRegistered = (AfxRegisterWindowSystem(&AfxCreateQtWindowSystem), true);

}  // namespace
