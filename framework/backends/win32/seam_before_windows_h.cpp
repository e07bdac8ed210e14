// The seam between the framework's core and its backends, included before the platform's own
// headers: none of the platform's declarations may clash with the seam's. The build compiles
// this file; nothing links it.
#include "framework/core/window_system.h"
#include "framework/dialogs/common_dialogs.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
